// The object table (slots with serial numbers, names by outer, inner objects by outer) and the
// identity of objects.
#include "UObject/UObjectBase.h"

#include "Containers/StringConv.h"
#include "Misc/AssertionMacros.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UObjectInternals.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{
// Keeps one process-wide table in which an object is found by slot and serial number, by outer and
// name, or through the list of its outer's contents. While an object is constructed, its
// initializer sits on a per-thread stack; the UObjectBase constructor copies the identity from the
// top entry and registers the object. Unregistering removes the object from all three views and
// hands its slot back for reuse. The path, package and outer queries walk the outer chain upward
// from the object.
struct FObjectKey
{
  const UObject* Outer;
  int32 Name;
  bool operator==(const FObjectKey&) const = default;
};

struct FObjectKeyHash
{
  size_t operator()(const FObjectKey& Key) const
  {
    // The multiplication spreads neighbouring name indices over the whole word, so that the names
    // inside one outer, which share the pointer half, still get well separated hashes.
    return std::hash<const void*>()(Key.Outer) ^ (static_cast<size_t>(Key.Name) * 0x9E3779B97F4A7C15ull);
  }
};

struct FObjectSlot
{
  UObject* Object = nullptr;
  int32 SerialNumber = 0;
};

struct FObjectTable
{
  std::vector<FObjectSlot> Slots;
  std::vector<int32> FreeSlots;
  // One counter serves all slots, so a reused slot gets a number that none of its earlier objects
  // had. The first object gets 1, which leaves 0 for a slot that does not exist.
  int32 LastSerialNumber = 0;
  std::unordered_map<FObjectKey, UObject*, FObjectKeyHash> ByName;
  /** The objects directly inside each outer (null: the top-level objects), oldest first. */
  std::unordered_map<const UObject*, std::vector<UObject*>> Inners;
};

// Lives until the process ends, so that objects alive at exit stay reachable.
FObjectTable& Table()
{
  static FObjectTable* const Instance = new FObjectTable();
  return *Instance;
}

// A stack, because a constructor may create subobjects: each nested construction pushes its own
// initializer and uncovers the outer one again when it is done.
thread_local std::vector<FObjectInitializer*> GConstructionStack;

std::string Describe(const UObject* Object)
{
  return Object ? ToUtf8(Object->GetPathName()) : std::string("(none)");
}
}  // namespace

FObjectInitializer* FUObjectInternals::CurrentInitializer()
{
  return GConstructionStack.empty() ? nullptr : GConstructionStack.back();
}

void FUObjectInternals::PushInitializer(FObjectInitializer* Initializer)
{
  GConstructionStack.push_back(Initializer);
}

void FUObjectInternals::PopInitializer(FObjectInitializer* Initializer)
{
  // Constructions must end in the reverse order of their start; otherwise the next object would
  // take its identity from the wrong initializer.
  check(!GConstructionStack.empty() && GConstructionStack.back() == Initializer);
  GConstructionStack.pop_back();
}

void FUObjectInternals::Register(UObject* Object)
{
  FObjectTable& T = Table();
  UObjectBase* Base = Object;
  const FObjectKey Key{Base->OuterPrivate, Base->NamePrivate.GetComparisonIndex()};
  checkf(!T.ByName.contains(Key), "an object named %s already exists in %s", ToUtf8(Base->NamePrivate.ToString()).c_str(),
         Describe(Base->OuterPrivate).c_str());
  int32 Index;
  if (!T.FreeSlots.empty())
  {
    Index = T.FreeSlots.back();
    T.FreeSlots.pop_back();
  }
  else
  {
    Index = static_cast<int32>(T.Slots.size());
    T.Slots.emplace_back();
  }
  // The new serial number is what makes old references to a reused slot fail. If slot 5 held
  // serial 12 and is filled again as serial 13, a lookup of (5, 12) finds 13 and returns null.
  T.Slots[Index] = FObjectSlot{Object, ++T.LastSerialNumber};
  Base->InternalIndex = Index;
  T.ByName.emplace(Key, Object);
  T.Inners[Base->OuterPrivate].push_back(Object);
}

void FUObjectInternals::Unregister(UObject* Object)
{
  UObjectBase* Base = Object;
  // Makes a second call harmless. The destructor and DestroyObjectTree can both get here for one
  // object.
  if (Base->InternalIndex == INDEX_NONE)
  {
    return;
  }
  FObjectTable& T = Table();
  T.ByName.erase(FObjectKey{Base->OuterPrivate, Base->NamePrivate.GetComparisonIndex()});
  if (auto Found = T.Inners.find(Base->OuterPrivate); Found != T.Inners.end())
  {
    std::vector<UObject*>& Siblings = Found->second;
    Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), Object), Siblings.end());
    if (Siblings.empty())
    {
      // Dropping the empty list keeps dead outers from staying behind as keys, where a later
      // object at the same address would meet them.
      T.Inners.erase(Found);
    }
  }
  // The serial number stays in the slot, so until the slot is reused even a matching lookup
  // returns the null pointer stored here.
  T.Slots[Base->InternalIndex].Object = nullptr;
  T.FreeSlots.push_back(Base->InternalIndex);
  Base->InternalIndex = INDEX_NONE;
}

// Gives an identity to an object built with EC_StaticConstructor, which skipped TakeIdentity. It
// must not have a slot yet, and its outer and name must be free in the table, as Register checks.
void FUObjectInternals::RegisterStaticObject(UObject* Object, UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
{
  UObjectBase* Base = Object;
  check(Base->InternalIndex == INDEX_NONE);
  Base->ClassPrivate = Class;
  Base->OuterPrivate = Outer;
  Base->NamePrivate = Name;
  Base->ObjectFlags = Flags;
  Register(Object);
}

UObject* FUObjectInternals::FindObjectFast(const UObject* Outer, FName Name)
{
  const FObjectTable& T = Table();
  const auto Found = T.ByName.find(FObjectKey{Outer, Name.GetComparisonIndex()});
  return Found == T.ByName.end() ? nullptr : Found->second;
}

void FUObjectInternals::GetInners(const UObject* Outer, std::vector<UObject*>& Out)
{
  const FObjectTable& T = Table();
  if (const auto Found = T.Inners.find(Outer); Found != T.Inners.end())
  {
    // Appends without clearing, so a caller can pass the very list it is walking and collect a
    // whole tree, as DestroyObjectTree does.
    Out.insert(Out.end(), Found->second.begin(), Found->second.end());
  }
}

UObject* FUObjectInternals::GetObjectBySlot(int32 Index, int32 Serial)
{
  const FObjectTable& T = Table();
  if (Index < 0 || Index >= static_cast<int32>(T.Slots.size()))
  {
    return nullptr;
  }
  const FObjectSlot& Slot = T.Slots[Index];
  return Slot.SerialNumber == Serial ? Slot.Object : nullptr;
}

int32 FUObjectInternals::GetSerialNumber(int32 Index)
{
  const FObjectTable& T = Table();
  return Index >= 0 && Index < static_cast<int32>(T.Slots.size()) ? T.Slots[Index].SerialNumber : 0;
}

void FUObjectInternals::TakeIdentity(UObjectBase* Object)
{
  FObjectInitializer* Initializer = CurrentInitializer();
  // An object made any other way would have no class, name or slot: refuse it at once.
  checkf(Initializer && static_cast<void*>(Initializer->Obj) == static_cast<void*>(Object),
         "objects of the object system are made with NewObject");
  Object->ObjectFlags = Initializer->Flags;
  Object->ClassPrivate = Initializer->Class;
  Object->NamePrivate = Initializer->Name;
  Object->OuterPrivate = Initializer->Outer;
  // Comes last because Register builds the table key from the outer and name just stored. From
  // here on the object can be found, although the constructors of its derived classes have not run
  // yet.
  Register(Initializer->Obj);
}

void FUObjectInternals::SetFlagsRaw(UObjectBase* Object, EObjectFlags Flags)
{
  // Replaces the whole set. SetFlags and ClearFlags therefore combine the new bits with the
  // current flags before they call this.
  Object->ObjectFlags = Flags;
}

UObjectBase::UObjectBase()
{
  FUObjectInternals::TakeIdentity(this);
}

UObjectBase::UObjectBase(EStaticConstructor) {}

UObjectBase::~UObjectBase()
{
  // Normally DestroyObject has taken the object out of the table already.
  if (InternalIndex != INDEX_NONE)
  {
    FUObjectInternals::Unregister(static_cast<UObject*>(this));
  }
}

void UObjectBaseUtility::SetFlags(EObjectFlags NewFlags)
{
  FUObjectInternals::SetFlagsRaw(this, GetFlags() | NewFlags);
}

void UObjectBaseUtility::ClearFlags(EObjectFlags FlagsToClear)
{
  FUObjectInternals::SetFlagsRaw(this, GetFlags() & ~FlagsToClear);
}

FString UObjectBaseUtility::GetPathName(const UObject* StopOuter) const
{
  FString Result;
  AppendPathName(StopOuter, Result);
  return Result;
}

void UObjectBaseUtility::AppendPathName(const UObject* StopOuter, FString& Result) const
{
  // Only the object first asked can get here, since the recursion below stops before it reaches
  // StopOuter.
  if (this == StopOuter)
  {
    Result += TEXT("None");
    return;
  }
  const UObject* Outer = GetOuter();
  if (Outer && Outer != StopOuter)
  {
    Outer->AppendPathName(StopOuter, Result);
    // A subobject of a package's top-level object is set off with ':', deeper ones with '.'.
    const UObject* OuterOuter = Outer->GetOuter();
    const bool bOuterIsPackage = Outer->IsA(UPackage::StaticClass());
    const bool bOuterOuterIsPackage = OuterOuter && OuterOuter->IsA(UPackage::StaticClass());
    // In "/Game/Maps/Level.Level:PersistentLevel.Actor_1" the inner Level follows '.', as its
    // outer is the package. PersistentLevel follows ':', as its outer Level is no package but lies
    // directly in one. Actor_1 gets '.' again, because the outer of PersistentLevel is Level and
    // not a package.
    Result += (!bOuterIsPackage && bOuterOuterIsPackage) ? TEXT(":") : TEXT(".");
  }
  Result += GetName();
}

FString UObjectBaseUtility::GetFullName() const
{
  const UClass* Class = GetClass();
  return (Class ? Class->GetName() : FString(TEXT("None"))) + TEXT(" ") + GetPathName();
}

UPackage* UObjectBaseUtility::GetOutermost() const
{
  const UObjectBaseUtility* Top = this;
  while (Top->GetOuter())
  {
    Top = Top->GetOuter();
  }
  const UObject* TopObject = static_cast<const UObject*>(Top);
  // A chain that ends in something other than a package gives null, so callers have to check the
  // result.
  return TopObject->IsA(UPackage::StaticClass()) ? static_cast<UPackage*>(const_cast<UObject*>(TopObject)) : nullptr;
}

bool UObjectBaseUtility::IsA(const UClass* SomeBase) const
{
  const UClass* Class = GetClass();
  return Class && SomeBase && Class->IsChildOf(SomeBase);
}

UObject* UObjectBaseUtility::GetTypedOuter(const UClass* Target) const
{
  // The search starts at the outer, so an object that is itself a Target is not returned.
  for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
  {
    if (Outer->IsA(Target))
    {
      return Outer;
    }
  }
  return nullptr;
}

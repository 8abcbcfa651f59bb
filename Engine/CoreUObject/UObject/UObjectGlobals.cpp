// Constructing, destroying, finding and loading objects.
#include "UObject/UObjectGlobals.h"

#include "Containers/StringConv.h"
#include "Content/ContentRegistry.h"
#include "UObject/CompiledIn.h"
#include "UObject/Package.h"
#include "UObject/UObjectInternals.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

// Creates, destroys, finds and loads objects on top of the object table. Creation settles class,
// outer and name first, then allocates zeroed memory and runs the class constructor while an
// initializer on the construction stack supplies the identity. Destruction gathers an object and
// everything inside it, takes them out of the table, runs the destructors and frees the memory
// last. Lookups split a path at dots and colons and walk down from a package or a given outer;
// loading does the same, but asks the content registry for a package that is not in the table.
DEFINE_LOG_CATEGORY(LogUObjectGlobals);

namespace
{
std::align_val_t ObjectAlignment(const UClass* Class)
{
  // Both the allocation and the release go through this function, because aligned operator delete
  // must be given the same alignment as the matching operator new.
  return std::align_val_t(std::max<size_t>(static_cast<size_t>(Class->GetMinAlignment()), alignof(std::max_align_t)));
}

// Objects start zeroed, as the engine's do: members a constructor leaves alone read 0. Kept out of
// line so that the constructor that follows cannot be merged with it.
[[gnu::noinline]] void* AllocateObjectMemory(const UClass* Class)
{
  const size_t Size = static_cast<size_t>(Class->GetPropertiesSize());
  void* Memory = ::operator new(Size, ObjectAlignment(Class));
  std::memset(Memory, 0, Size);
  return Memory;
}

void FreeObjectMemory(void* Memory, const UClass* Class)
{
  ::operator delete(Memory, ObjectAlignment(Class));
}

std::string Utf8Name(const UObject* Object)
{
  return Object ? ToUtf8(Object->GetPathName()) : std::string("(none)");
}

/** Strips a "ClassName'...'" wrapper and surrounding blanks. */
FString CleanObjectPath(const TCHAR* InName)
{
  FString Path = FString(InName ? InName : TEXT("")).TrimStartAndEnd();
  const int32 Quote = Path.Find(TEXT("'"), ESearchCase::CaseSensitive);
  // For "Texture2D'/Game/A.B'" the quote is at 9 and the length is 20, so Mid(10, 9) leaves
  // "/Game/A.B". The length test keeps a single quote from serving as both ends, and a slash
  // before the quote means that the quote belongs to the path itself.
  if (Quote > 0 && Path.Len() >= Quote + 2 && Path[Path.Len() - 1] == TCHAR('\'') && !Path.Left(Quote).Contains(TEXT("/")))
  {
    Path = Path.Mid(Quote + 1, Path.Len() - Quote - 2);
  }
  return Path;
}

/** Splits "/Game/A/B.C:D" into the package name and the object names below it. */
void SplitObjectPath(const FString& Path, FString& OutPackageName, TArray<FString>& OutObjectNames)
{
  // In "/Game/A/B.C:D" the first separator is at 9, which gives the package "/Game/A/B" and the
  // names "C" and "D". Dots and colons count the same here, so a path with the wrong one of the
  // two still resolves.
  int32 Split = INDEX_NONE;
  for (int32 Index = 0; Index < Path.Len(); ++Index)
  {
    if (Path[Index] == TCHAR('.') || Path[Index] == TCHAR(':'))
    {
      Split = Index;
      break;
    }
  }
  OutObjectNames.Reset();
  if (Split == INDEX_NONE)
  {
    OutPackageName = Path;
    return;
  }
  OutPackageName = Path.Left(Split);
  FString Current;
  for (int32 Index = Split + 1; Index < Path.Len(); ++Index)
  {
    const TCHAR Char = Path[Index];
    if (Char == TCHAR('.') || Char == TCHAR(':'))
    {
      OutObjectNames.Add(Current);
      Current.Empty();
    }
    else
    {
      Current.AppendChar(Char);
    }
  }
  // Added even when empty: a path that ends in a separator yields an empty last name, which
  // FindInside rejects instead of returning the parent.
  OutObjectNames.Add(Current);
}

UObject* FindInside(UObject* Outer, const TArray<FString>& Names)
{
  // With no names the result is Outer itself, which is how a path that is only a package name
  // finds the package.
  UObject* Current = Outer;
  for (const FString& Name : Names)
  {
    if (!Current || Name.IsEmpty())
    {
      return nullptr;
    }
    Current = FUObjectInternals::FindObjectFast(Current, FName(Name));
  }
  return Current;
}

bool MatchesClass(const UObject* Object, const UClass* Class, bool ExactClass)
{
  if (!Object || !Class)
  {
    // Without a class any object matches, but null does not.
    return Object != nullptr;
  }
  return ExactClass ? Object->GetClass() == Class : Object->IsA(Class);
}

std::unordered_map<const UClass*, int32>& UniqueNameCounters()
{
  // Allocated once and not destroyed, so names can still be made while other statics are torn down
  // at exit.
  static auto* const Counters = new std::unordered_map<const UClass*, int32>();
  return *Counters;
}
}  // namespace

FObjectInitializer::FObjectInitializer(UObject* InObj, UClass* InClass, UObject* InOuter, FName InName, EObjectFlags InFlags)
    : Obj(InObj), Class(InClass), Outer(InOuter), Name(InName), Flags(InFlags)
{
}

FObjectInitializer& FObjectInitializer::Get()
{
  FObjectInitializer* Current = FUObjectInternals::CurrentInitializer();
  checkf(Current != nullptr, "FObjectInitializer::Get is for constructors of objects made with NewObject");
  return *Current;
}

UObject* FObjectInitializer::CreateDefaultSubobject(UObject* InOuter, FName SubobjectName, UClass* ReturnType,
                                                    bool bTransient) const
{
  checkf(InOuter != nullptr && ReturnType != nullptr, "CreateDefaultSubobject needs an outer and a class");
  checkf(!SubobjectName.IsNone(), "a default subobject needs a name");
  // Only these flags pass from the outer to its subobject. RF_ClassDefaultObject is not among
  // them: a subobject of a class default object becomes an archetype instead.
  EObjectFlags SubobjectFlags = InOuter->GetFlags() & (RF_Public | RF_Transient | RF_ArchetypeObject);
  if (InOuter->HasAnyFlags(RF_ClassDefaultObject))
  {
    SubobjectFlags |= RF_ArchetypeObject;
  }
  if (bTransient)
  {
    SubobjectFlags |= RF_Transient;
  }
  return StaticConstructObject_Internal(ReturnType, InOuter, SubobjectName, SubobjectFlags);
}

UObject* StaticConstructObject_Internal(UClass* Class, UObject* InOuter, FName Name, EObjectFlags SetFlags)
{
  checkf(Class != nullptr, "StaticConstructObject without a class");
  if (!IsObjectSystemStarted())
  {
    UObjectInitialize();
  }
  // Must come before the reads of ClassConstructor, ClassWithin and the object size below, which
  // rely on a constructed class.
  UObjectCompiledIn::EnsureClassConstructed(Class);
  checkf(Class->ClassConstructor != nullptr, "class %s has no constructor", Utf8Name(Class).c_str());

  UObject* Outer = InOuter;
  // Packages may stay at the top level. The exception also ends a recursion, since
  // GetTransientPackage creates its package through this function with a null outer.
  if (!Outer && !Class->IsChildOf(UPackage::StaticClass()))
  {
    Outer = GetTransientPackage();
  }
  checkf(!Outer || !Class->ClassWithin || Outer->IsA(Class->ClassWithin), "an object of class %s cannot be made inside %s",
         Utf8Name(Class).c_str(), Utf8Name(Outer).c_str());
  if (Name.IsNone())
  {
    // Done after the outer is settled, because a name only has to be unique inside its outer.
    Name = MakeUniqueObjectName(Outer, Class);
  }
  // Two objects of one name inside one outer would make every path lookup ambiguous.
  checkf(FUObjectInternals::FindObjectFast(Outer, Name) == nullptr, "an object named %s already exists in %s",
         ToUtf8(Name.ToString()).c_str(), Utf8Name(Outer).c_str());

  UObject* Object = static_cast<UObject*>(AllocateObjectMemory(Class));
  // Lives in this stack frame and is only pointed to from the construction stack, so it has to be
  // popped before this function returns.
  FObjectInitializer Initializer(Object, Class, Outer, Name, SetFlags);
  FUObjectInternals::PushInitializer(&Initializer);
  // The UObjectBase constructor compares its own address with Object, takes the identity from
  // Initializer and registers the object. Subobjects made by the constructor pass through this
  // function again and are finished before it returns.
  Class->ClassConstructor(Initializer);
  FUObjectInternals::PopInitializer(&Initializer);
  return Object;
}

FName MakeUniqueObjectName(UObject* Outer, const UClass* Class)
{
  check(Class != nullptr);
  int32& Counter = UniqueNameCounters()[Class];
  for (;;)
  {
    // The counter belongs to the class and not to the outer, and it moves on even when a name is
    // taken. For a class named Actor with the counter at 3, a taken "Actor_3" leads to "Actor_4",
    // and the next call starts at 5. The name is not reserved until an object registers under it.
    const FName Candidate(Class->GetName() + TEXT("_") + FString::FromInt(Counter++));
    if (!FUObjectInternals::FindObjectFast(Outer, Candidate))
    {
      return Candidate;
    }
  }
}

void FUObjectInternals::DestroyObjectTree(UObject* Object, bool bAllowProtected)
{
  // An object without a slot is already destroyed or was not registered, so there is nothing to
  // take down.
  if (!Object || Object->GetUniqueID() == INDEX_NONE)
  {
    return;
  }
  // The object and everything inside it, outer before inner.
  std::vector<UObject*> Doomed{Object};
  for (size_t Index = 0; Index < Doomed.size(); ++Index)
  {
    // The list grows while it is walked, hence the index: an iterator would not survive the
    // reallocation. Each object's contents land behind it, so the loop ends once the deepest level
    // adds nothing.
    GetInners(Doomed[Index], Doomed);
  }
  if (!bAllowProtected)
  {
    // Objects point at their classes, and finders cache classes and defaults: these live for the
    // process, so that nothing is left pointing at freed memory.
    const UPackage* Package = Object->GetOutermost();
    checkf(!(Package && Package->HasAnyPackageFlags(PKG_CompiledIn)),
           "compiled-in classes and their fields live for the process (%s)", Utf8Name(Object).c_str());
    checkf(Object != GetTransientPackage(), "the transient package lives for the process");
    for (const UObject* Each : Doomed)
    {
      checkf(!Each->HasAnyFlags(RF_ClassDefaultObject) && !Each->IsA(UClass::StaticClass()),
             "classes and class default objects live for the process (%s)", Utf8Name(Each).c_str());
    }
  }
  for (UObject* Each : Doomed)
  {
    // The whole tree is marked before the first object leaves the table, so no part of it still
    // looks valid while another part is going.
    Each->MarkPendingKill();
  }
  // Out of the table before any destructor runs: lookups and weak pointers see them gone, and a
  // destructor that destroys one of them again finds nothing left to do.
  for (auto It = Doomed.rbegin(); It != Doomed.rend(); ++It)
  {
    Unregister(*It);
  }
  std::vector<UClass*> Classes;
  Classes.reserve(Doomed.size());
  for (UObject* Each : Doomed)
  {
    // Read before the destructor runs, because the release below needs the class for the alignment
    // and the object can no longer be asked.
    Classes.push_back(Each->GetClass());
    // The destructor is virtual, so this runs the most derived one. It is protected, and the call
    // goes through UObjectBase because that class names FUObjectInternals as a friend.
    static_cast<UObjectBase*>(Each)->~UObjectBase();
  }
  for (size_t Index = 0; Index < Doomed.size(); ++Index)
  {
    // A separate loop, so that no address of the tree can be handed out again while destructors
    // are still running.
    FreeObjectMemory(Doomed[Index], Classes[Index]);
  }
}

void DestroyObject(UObject* Object)
{
  FUObjectInternals::DestroyObjectTree(Object, false);
}

void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& Results, bool bIncludeNestedObjects)
{
  std::vector<UObject*> Found;
  FUObjectInternals::GetInners(Outer, Found);
  if (bIncludeNestedObjects)
  {
    // Found is extended as it is walked, so the results come level by level: all direct contents
    // first, then what lies inside them.
    for (size_t Index = 0; Index < Found.size(); ++Index)
    {
      FUObjectInternals::GetInners(Found[Index], Found);
    }
  }
  for (UObject* Object : Found)
  {
    Results.Add(Object);
  }
}

UObject* StaticFindObject(UClass* Class, UObject* InOuter, const TCHAR* Name, bool ExactClass)
{
  if (!IsObjectSystemStarted())
  {
    UObjectInitialize();
  }
  const FString Path = CleanObjectPath(Name);
  if (Path.IsEmpty())
  {
    return nullptr;
  }
  UObject* Found = nullptr;
  if (InOuter)
  {
    FString First;
    TArray<FString> Rest;
    SplitObjectPath(Path, First, Rest);
    // Below a given outer the first part is an ordinary object name and not a package, so it goes
    // back to the front: "A.B" is searched as A, then B inside it.
    Rest.Insert(First, 0);
    Found = FindInside(InOuter, Rest);
  }
  else
  {
    FString PackageName;
    TArray<FString> ObjectNames;
    SplitObjectPath(Path, PackageName, ObjectNames);
    Found = FindInside(FUObjectInternals::FindObjectFast(nullptr, FName(PackageName)), ObjectNames);
  }
  // An object of the wrong class gives null without a message, unlike in StaticLoadObject.
  return MatchesClass(Found, Class, ExactClass) ? Found : nullptr;
}

UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* /*Filename*/,
                          uint32 /*LoadFlags*/, UPackageMap* /*Sandbox*/, bool /*bAllowObjectReconciliation*/)
{
  if (!IsObjectSystemStarted())
  {
    UObjectInitialize();
  }
  const FString Path = CleanObjectPath(Name);
  UObject* Found = nullptr;
  if (InOuter)
  {
    // Inside a given outer nothing is loaded, only searched. The class is left out so that a
    // mismatch reaches the more precise warning below.
    Found = StaticFindObject(nullptr, InOuter, *Path);
  }
  else if (!Path.IsEmpty())
  {
    FString PackageName;
    TArray<FString> ObjectNames;
    SplitObjectPath(Path, PackageName, ObjectNames);
    if (ObjectNames.Num() == 0)
    {
      // "/Game/A/B" names the asset "/Game/A/B.B".
      int32 Slash = INDEX_NONE;
      for (int32 Index = PackageName.Len() - 1; Index >= 0; --Index)
      {
        if (PackageName[Index] == TCHAR('/'))
        {
          Slash = Index;
          break;
        }
      }
      // For "/Game/A/B" the last slash is at 7, so RightChop(8) gives "B". Without a slash the
      // whole name is used.
      ObjectNames.Add(PackageName.RightChop(Slash + 1));
    }
    UObject* Package = FUObjectInternals::FindObjectFast(nullptr, FName(PackageName));
    // A package already in the table is not loaded again, even when the object asked for is
    // missing from it.
    if (!Package)
    {
      Package = FContentRegistry::Get().LoadPackage(PackageName);
    }
    Found = FindInside(Package, ObjectNames);
  }

  if (!Found)
  {
    UE_LOG(LogUObjectGlobals, Warning, TEXT("Failed to find object '%s %s'"),
           Class ? *Class->GetName() : TEXT("Object"), *Path);
    return nullptr;
  }
  if (Class && !Found->IsA(Class))
  {
    UE_LOG(LogUObjectGlobals, Warning, TEXT("'%s' is a %s, not a %s"), *Path, *Found->GetClass()->GetName(), *Class->GetName());
    return nullptr;
  }
  return Found;
}

UClass* StaticLoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename, uint32 LoadFlags,
                        UPackageMap* Sandbox)
{
  // The cast holds because StaticLoadObject returns either null or an object that passed the
  // UClass check. BaseClass restricts which class is acceptable, so it needs its own test below.
  UClass* Class = static_cast<UClass*>(StaticLoadObject(UClass::StaticClass(), InOuter, Name, Filename, LoadFlags, Sandbox));
  if (Class && BaseClass && !Class->IsChildOf(BaseClass))
  {
    UE_LOG(LogUObjectGlobals, Warning, TEXT("LoadClass: '%s' is not a child class of '%s'"), *Class->GetPathName(),
           *BaseClass->GetPathName());
    return nullptr;
  }
  return Class;
}

// Compiled-in classes and structs: building their objects, the queue filled at static
// initialisation, their construction (flags, properties, functions, link) and the start of the
// object system.
#include "UObject/CompiledIn.h"

#include "Containers/StringConv.h"
#include "Content/ContentRegistry.h"
#include "Modules/ModuleManager.h"
#include "Script/BlueprintGeneratedClass.h"
#include "UObject/Package.h"
#include "UObject/UObjectInternals.h"
#include "UObject/UnrealType.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{
// Flags a class's declaration carries to the creation of its class object, its own and inherited.
constexpr EClassFlags StaticDeclarationFlags =
    CLASS_Abstract | CLASS_DefaultConfig | CLASS_Config | CLASS_Transient | CLASS_PerObjectConfig |
    CLASS_GlobalUserConfig | CLASS_ConfigDoNotCheckDefaults;

// Holds pointers to the static getters rather than objects, so a registrant only pushes an address
// and nothing is built until UObjectInitialize drains the two lists.
struct FCompiledInQueue
{
  std::vector<UClass* (*)()> Classes;
  std::vector<UScriptStruct* (*)()> Structs;
};

// Filled during static initialisation, before main; lives until the process ends.
FCompiledInQueue& Queue()
{
  // Created on the first call, so a registrant in any translation unit can push whatever the order
  // of static initialisers, and never deleted, so no exit-time destructor can empty it under a
  // late user.
  static FCompiledInQueue* const Instance = new FCompiledInQueue();
  return *Instance;
}

// Set near the start of the first UObjectInitialize and never cleared, so it already reads true
// while the core classes are still being constructed.
bool GObjectSystemStarted = false;
// True while UObjectInitialize is draining the queue; a nested call sees it and leaves the work to
// the outer one.
bool GProcessingQueue = false;

// Returns zeroed raw memory in which the caller placement-constructs. It comes from the aligned
// operator new, which throws on failure, so memset never receives null.
void* AllocateStaticObject(size_t Size, size_t Alignment)
{
  void* Memory = ::operator new(Size, std::align_val_t(Alignment));
  std::memset(Memory, 0, Size);
  return Memory;
}

// Merges the flags of each specifier present; none gives CPF_None. For example,
// VisibleDefaultsOnly with BlueprintReadOnly yields CPF_Edit, CPF_EditConst,
// CPF_DisableEditOnInstance, CPF_BlueprintVisible and CPF_BlueprintReadOnly.
EPropertyFlags SpecifierFlags(uint32 Specifiers)
{
  using namespace ReflectSpecifier;
  checkf(!((Specifiers & EditAnywhere) && (Specifiers & (VisibleAnywhere | VisibleDefaultsOnly))),
         "a property is either editable or visible only");
  checkf(!((Specifiers & BlueprintReadOnly) && (Specifiers & BlueprintReadWrite)),
         "a property is either read-only or read-write for Blueprints");
  EPropertyFlags Flags = CPF_None;
  if (Specifiers & EditAnywhere)
  {
    Flags |= CPF_Edit;
  }
  if (Specifiers & VisibleAnywhere)
  {
    Flags |= CPF_Edit | CPF_EditConst;
  }
  if (Specifiers & VisibleDefaultsOnly)
  {
    Flags |= CPF_Edit | CPF_EditConst | CPF_DisableEditOnInstance;
  }
  if (Specifiers & BlueprintReadOnly)
  {
    Flags |= CPF_BlueprintVisible | CPF_BlueprintReadOnly;
  }
  if (Specifiers & BlueprintReadWrite)
  {
    Flags |= CPF_BlueprintVisible;
  }
  return Flags;
}

constexpr EPropertyFlags PlainValueFlags = CPF_ZeroConstructor | CPF_IsPlainOldData | CPF_NoDestructor;
}  // namespace

namespace UObjectCompiledIn
{
// Picks the property class by kind and merges the caller's flags with those that follow from the
// type. The result is neither placed at an offset nor added to the owner's children:
// AddReflectedProperties does both for classes and structs.
UProperty* CreateProperty(UObject* Owner, FName Name, const FPropertyType& Type, EPropertyFlags Flags)
{
  UProperty* Property = nullptr;
  EPropertyFlags TypeFlags = CPF_None;
  switch (Type.Kind)
  {
  case EPropertyKind::Bool:
    Property = NewObject<UBoolProperty>(Owner, Name, RF_Public);
    TypeFlags = PlainValueFlags;
    break;
  case EPropertyKind::Int:
    Property = NewObject<UIntProperty>(Owner, Name, RF_Public);
    TypeFlags = PlainValueFlags | CPF_Bit51;
    break;
  case EPropertyKind::Float:
    Property = NewObject<UFloatProperty>(Owner, Name, RF_Public);
    TypeFlags = PlainValueFlags | CPF_Bit51;
    break;
  case EPropertyKind::String:
    Property = NewObject<UStrProperty>(Owner, Name, RF_Public);
    // A string owns memory, so it gets neither CPF_IsPlainOldData nor CPF_NoDestructor: it must be
    // copied and destroyed through its type.
    TypeFlags = CPF_ZeroConstructor | CPF_Bit51;
    break;
  case EPropertyKind::Name:
    Property = NewObject<UNameProperty>(Owner, Name, RF_Public);
    TypeFlags = PlainValueFlags | CPF_Bit51;
    break;
  case EPropertyKind::Object:
  {
    UObjectProperty* ObjectProperty = NewObject<UObjectProperty>(Owner, Name, RF_Public);
    ObjectProperty->PropertyClass = Type.ObjectClass();
    // Needed before the flag test below: a class object fresh from CreateNativeClassImpl carries
    // only the StaticDeclarationFlags part of its declared flags, and CLASS_DefaultToInstanced is
    // not among them. Classes that point at each other do not recurse for ever, since the call
    // returns at once for one under construction.
    EnsureClassConstructed(ObjectProperty->PropertyClass);
    TypeFlags = PlainValueFlags | CPF_Bit51;
    // Pointers to objects their owner instances (components) are exported and instanced with it.
    if (ObjectProperty->PropertyClass->HasAnyClassFlags(CLASS_DefaultToInstanced))
    {
      TypeFlags |= CPF_ExportObject | CPF_InstancedReference;
    }
    Property = ObjectProperty;
    break;
  }
  case EPropertyKind::Struct:
  {
    UStructProperty* StructProperty = NewObject<UStructProperty>(Owner, Name, RF_Public);
    StructProperty->Struct = Type.Struct();
    // The flags follow the C++ type. A struct of two floats gets CPF_IsPlainOldData and
    // CPF_NoDestructor; one with a string member gets neither. TCppStructOps reports no zero
    // constructor, so structs using it do not get CPF_ZeroConstructor. Without operations no type
    // flag is added.
    if (const UScriptStruct::ICppStructOps* Ops = StructProperty->Struct->GetCppStructOps())
    {
      if (Ops->HasZeroConstructor())
      {
        TypeFlags |= CPF_ZeroConstructor;
      }
      if (Ops->IsPlainOldData())
      {
        TypeFlags |= CPF_IsPlainOldData;
      }
      if (!Ops->HasDestructor())
      {
        TypeFlags |= CPF_NoDestructor;
      }
    }
    Property = StructProperty;
    break;
  }
  }
  // Trips when a kind has no case above; a new EPropertyKind needs one.
  check(Property != nullptr);
  Property->ArrayDim = 1;
  Property->ElementSize = Type.Size;
  Property->PropertyFlags = Flags | TypeFlags;
  return Property;
}

void AddReflectedProperties(UStruct* Owner, const FReflectionBuilder& Reflection)
{
  const TArray<FReflectionBuilder::FPropertyEntry>& Entries = Reflection.GetProperties();
  // Last declared first: each goes to the head of the children, so they end in declaration order.
  for (int32 Index = Entries.Num() - 1; Index >= 0; --Index)
  {
    const FReflectionBuilder::FPropertyEntry& Entry = Entries[Index];
    UProperty* Property = CreateProperty(Owner, Entry.Name, Entry.Type, SpecifierFlags(Entry.Specifiers));
    // The offset is the one the C++ compiler gave the member, captured by AddProperty, so
    // reflection reads the same bytes as native code.
    Property->SetOffset_Internal(Entry.Offset);
    Owner->AddChildAtHead(Property);
  }
}

// First of two stages: makes the class object with its super class, early flags and configuration
// name, but registers nothing and does not run DefineReflection. EnsureClassConstructed does the
// rest from the FNativeClassInfo attached here.
void CreateNativeClassImpl(UClass*& OutClass, const FNativeClassParams& Params)
{
  void* Memory = AllocateStaticObject(sizeof(UClass), alignof(UClass));
  UClass* Class = ::new (Memory) UClass(EC_StaticConstructor, FName(Params.Name), Params.Size, Params.Alignment,
                                        CLASS_Intrinsic, CASTCLASS_None, FName(TEXT("Engine")), Params.Constructor);
  // Published before the super class is linked: a chain that leads back here finds this object.
  OutClass = Class;

  FNativeClassInfo* Info = new FNativeClassInfo();
  Info->Name = Params.Name;
  Info->PackageName = Params.PackageName;
  Info->DeclaredFlags = Params.DeclaredFlags;
  Info->DefineReflection = Params.DefineReflection;
  FUObjectInternals::NativeInfo(Class) = Info;

  // Null for the root class only: CreateNativeClass leaves the getter unset when T is its own
  // Super.
  UClass* SuperClass = Params.SuperStaticClass ? Params.SuperStaticClass() : nullptr;
  Class->SetSuperStruct(SuperClass);
  Class->ClassWithin = UObject::StaticClass();
  Class->ClassFlags |= Params.DeclaredFlags & StaticDeclarationFlags;
  if (SuperClass)
  {
    Class->ClassFlags |= SuperClass->ClassFlags & StaticDeclarationFlags & CLASS_Inherit;
    Class->ClassConfigName = SuperClass->ClassConfigName;
  }
}

void EnsureClassConstructed(UClass* Class)
{
  FNativeClassInfo* Info = Class ? FUObjectInternals::NativeInfo(Class) : nullptr;
  if (!Info || Info->State != EClassConstructState::NotConstructed)
  {
    return;
  }
  // Marked before any further work, because constructing the super class or a pointer property's
  // class can lead back here; the repeated call must return instead of recursing.
  Info->State = EClassConstructState::Constructing;

  UClass* SuperClass = Class->GetSuperClass();
  if (SuperClass)
  {
    // The super class's flags, cast flags and configuration name are read below, and Link chains
    // on its properties, so it has to be complete first.
    EnsureClassConstructed(SuperClass);
  }
  UPackage* Package = CreatePackage(nullptr, Info->PackageName);
  Package->SetPackageFlags(PKG_CompiledIn);
  // Registration precedes the properties and functions, which are created with this class as their
  // outer.
  FUObjectInternals::RegisterStaticObject(Class, UClass::StaticClass(), Package, FName(Info->Name),
                                          RF_Public | RF_Standalone | RF_Transient);

  FClassReflection Reflection;
  Info->DefineReflection(Reflection);

  EClassFlags AddedFlags = (Class->ClassFlags & ~CLASS_Intrinsic) | Info->DeclaredFlags | CLASS_Native | CLASS_Constructed;
  if (SuperClass)
  {
    AddedFlags |= SuperClass->ClassFlags & CLASS_Inherit;
    Class->ClassCastFlags |= SuperClass->ClassCastFlags;
  }
  Class->ClassCastFlags |= Reflection.GetCastFlags();

  AddReflectedProperties(Class, Reflection);
  // CreateProperty marks pointers to default-instanced classes; a single such own property flags
  // the whole class.
  for (TFieldIterator<UProperty> It(Class, EFieldIteratorFlags::ExcludeSuper); It; ++It)
  {
    if (It->HasAnyPropertyFlags(CPF_InstancedReference))
    {
      AddedFlags |= CLASS_HasInstancedReference;
    }
  }
  Class->ClassFlags |= AddedFlags;

  const TArray<FClassReflection::FFunctionEntry>& Functions = Reflection.GetFunctions();
  // Walked backwards for the same reason as the properties. Functions are added after them, so
  // they come first: properties A, B and functions F, G give the children F, G, A, B.
  for (int32 Index = Functions.Num() - 1; Index >= 0; --Index)
  {
    const FClassReflection::FFunctionEntry& Entry = Functions[Index];
    // Must come before Function->Link(), since a function looks up its thunk by name when it
    // links.
    Class->AddNativeFunction(Entry.Name, Entry.Thunk);
    UFunction* Function = NewObject<UFunction>(Class, Entry.Name, RF_Public);
    Function->FunctionFlags = FUNC_Final | FUNC_Native | FUNC_Public;
    if (Entry.Specifiers & ReflectSpecifier::BlueprintCallable)
    {
      Function->FunctionFlags |= FUNC_BlueprintCallable;
    }
    Function->Link();
    Class->AddChildAtHead(Function);
    Class->AddFunctionToFunctionMap(Function);
  }

  if (!Reflection.GetDeclaredConfigName().IsNone())
  {
    Class->ClassConfigName = Reflection.GetDeclaredConfigName();
  }
  else if (SuperClass)
  {
    // Read again although CreateNativeClassImpl copied it: at that time the super class might not
    // have run its own DefineReflection. If it declares "Input", the early copy still says
    // "Engine" and only this one picks up "Input". A root class without a declared name keeps
    // "Engine".
    Class->ClassConfigName = SuperClass->ClassConfigName;
  }

  // Comes after all children are in place, as the property chain is built from them.
  Class->Link();
  Info->State = EClassConstructState::Constructed;

  UClass* OuterClass = Class;
  check(OuterClass->GetClass());
}

// Unlike a class, a struct is built in one call with no state to track. OutStruct is set before
// the super struct and properties are resolved, so a reference back to this struct can find it.
void CreateNativeStructImpl(UScriptStruct*& OutStruct, const FNativeStructParams& Params)
{
  void* Memory = AllocateStaticObject(sizeof(UScriptStruct), alignof(UScriptStruct));
  UScriptStruct* Struct = ::new (Memory) UScriptStruct(EC_StaticConstructor, Params.Size, Params.Alignment, Params.CppStructOps);
  OutStruct = Struct;

  Struct->SetSuperStruct(Params.SuperStaticStruct ? Params.SuperStaticStruct() : nullptr);
  UPackage* Package = CreatePackage(nullptr, Params.PackageName);
  Package->SetPackageFlags(PKG_CompiledIn);
  FUObjectInternals::RegisterStaticObject(Struct, UScriptStruct::StaticClass(), Package, FName(Params.Name),
                                          RF_Public | RF_Standalone | RF_Transient);

  FStructReflection Reflection;
  Params.DefineReflection(Reflection);
  AddReflectedProperties(Struct, Reflection);
  Struct->Link();
}

FClassRegistrant::FClassRegistrant(UClass* (*StaticClassFn)(), const TCHAR* /*Name*/)
{
  Queue().Classes.push_back(StaticClassFn);
}

FStructRegistrant::FStructRegistrant(UScriptStruct* (*StaticStructFn)(), const TCHAR* /*Name*/)
{
  Queue().Structs.push_back(StaticStructFn);
}
}  // namespace UObjectCompiledIn

// Only records the entry, in call order and without looking for duplicate names; the UProperty is
// made later by AddReflectedProperties.
void FReflectionBuilder::AddPropertyEntry(const TCHAR* Name, int32 Offset, const UObjectCompiledIn::FPropertyType& Type,
                                          uint32 Specifiers)
{
  FPropertyEntry Entry;
  Entry.Name = FName(Name);
  Entry.Offset = Offset;
  Entry.Type = Type;
  Entry.Specifiers = Specifiers;
  Properties.Add(Entry);
}

// Records the function only; EnsureClassConstructed later registers the thunk and creates the
// UFunction.
void FClassReflection::AddNativeFunction(const TCHAR* Name, FNativeFuncPtr Thunk, uint32 Specifiers)
{
  FFunctionEntry Entry;
  Entry.Name = FName(Name);
  Entry.Thunk = Thunk;
  Entry.Specifiers = Specifiers;
  Functions.Add(Entry);
}

bool IsObjectSystemStarted()
{
  return GObjectSystemStarted;
}

// Can be called repeatedly: the first call starts the system, and later ones, such as from the
// module callback, find the core classes constructed and go on to the newly queued entries.
void UObjectInitialize()
{
  if (!GObjectSystemStarted)
  {
    // A module loaded from now on gets the classes it queued constructed right after its start-up.
    // Statically linked modules queue theirs before main, so the queue is empty by then unless a
    // registrant ran late; a module loaded on a worker thread then touches no object.
    FModuleManager::Get().SetProcessLoadedObjectsCallback([] {
      if (!Queue().Classes.empty() || !Queue().Structs.empty())
      {
        UObjectInitialize();
      }
    });
  }
  GObjectSystemStarted = true;
  // Reached when something run by the loop below calls back in, for instance a constructor that
  // loads a module. Whatever was queued is picked up by the outer call's next pass.
  if (GProcessingQueue)
  {
    return;
  }
  GProcessingQueue = true;

  // The object system's own classes, whether or not anything referred to them yet.
  for (UClass* CoreClass : {UObject::StaticClass(), UField::StaticClass(), UStruct::StaticClass(),
                            UScriptStruct::StaticClass(), UFunction::StaticClass(), UClass::StaticClass(),
                            UPackage::StaticClass(), UBlueprintGeneratedClass::StaticClass()})
  {
    UObjectCompiledIn::EnsureClassConstructed(CoreClass);
  }
  GetTransientPackage();
  FContentRegistry::Get();

  FCompiledInQueue& Pending = Queue();
  while (!Pending.Classes.empty() || !Pending.Structs.empty())
  {
    // The batch is moved into locals because the calls below may queue more entries, and pushing
    // to a vector being iterated would invalidate its iterators. The clear() calls then make the
    // moved-from vectors definitely empty.
    const std::vector<UScriptStruct* (*)()> Structs = std::move(Pending.Structs);
    const std::vector<UClass* (*)()> Classes = std::move(Pending.Classes);
    Pending.Structs.clear();
    Pending.Classes.clear();
    for (UScriptStruct* (*StaticStruct)() : Structs)
    {
      // The getter alone suffices, as CreateNativeStructImpl also adds the properties and links; a
      // class needs the separate EnsureClassConstructed call.
      StaticStruct();
    }
    std::vector<UClass*> Constructed;
    for (UClass* (*StaticClass)() : Classes)
    {
      UClass* Class = StaticClass();
      UObjectCompiledIn::EnsureClassConstructed(Class);
      Constructed.push_back(Class);
    }
    // Default objects once every class of the batch is constructed: a constructor may refer to
    // any of them (a class finder, a subobject of another class).
    for (UClass* Class : Constructed)
    {
      Class->GetDefaultObject();
    }
  }
  // Lowered only once both lists are empty, so that a module loaded later can have its queue
  // processed.
  GProcessingQueue = false;
}

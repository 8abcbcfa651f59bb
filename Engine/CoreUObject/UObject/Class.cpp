// Fields, structs, functions and classes.
#include "UObject/Class.h"

#include "Containers/StringConv.h"
#include "UObject/CompiledIn.h"
#include "UObject/Stack.h"
#include "UObject/UObjectInternals.h"
#include "UObject/UnrealType.h"

#include <algorithm>

// Implements the run-time descriptions of structs, functions and classes, and the walks over them.
// Fields are prepended to a struct's child list, and Link then turns the list into a property
// chain; for a function it first lays out the parameter block. Native thunks must be in the owner
// class's table before a native function is linked, because Link copies the pointer that Invoke
// later calls. Class queries climb the super chain, and default objects are built on first
// request, parents first.
IMPLEMENT_UCLASS(UField, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UField);
}

IMPLEMENT_UCLASS(UStruct, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UStruct);
}

IMPLEMENT_UCLASS(UScriptStruct, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UScriptStruct);
}

IMPLEMENT_UCLASS(UFunction, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UFunction);
}

IMPLEMENT_UCLASS(UClass, "/Script/CoreUObject", CLASS_RequiredAPI)
{
  REFLECT_CAST_FLAGS(CASTCLASS_UClass);
}

namespace
{
// Rounds up to the next multiple: 5 with alignment 4 gives (5 + 3) / 4 * 4 = 8, and 8 stays 8.
// Alignment must be at least 1, as it is a divisor.
int32 AlignUp(int32 Value, int32 Alignment)
{
  return (Value + Alignment - 1) / Alignment * Alignment;
}
}  // namespace

// Climbs the whole outer chain, so a parameter inside a function still finds the class around that
// function. The search starts at the outer, so a class does not return itself.
UClass* UField::GetOwnerClass() const
{
  for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
  {
    if (Outer->IsA(UClass::StaticClass()))
    {
      return static_cast<UClass*>(Outer);
    }
  }
  return nullptr;
}

// Looks at the direct outer only: for a parameter this is the function, where GetOwnerClass gives
// the class.
UStruct* UField::GetOwnerStruct() const
{
  UObject* Outer = GetOuter();
  return Outer && Outer->IsA(UStruct::StaticClass()) ? static_cast<UStruct*>(Outer) : nullptr;
}

UStruct::UStruct(EStaticConstructor, int32 InSize, int32 InAlignment)
    : UField(EC_StaticConstructor), PropertiesSize(InSize), MinAlignment(InAlignment)
{
}

// A struct counts as a child of itself. A null SomeBase gives false, because the loop ends before
// null is compared.
bool UStruct::IsChildOf(const UStruct* SomeBase) const
{
  for (const UStruct* Struct = this; Struct; Struct = Struct->GetSuperStruct())
  {
    if (Struct == SomeBase)
    {
      return true;
    }
  }
  return false;
}

// Prepending reverses order, so callers add the last field first. The link lives in the field
// itself, so a field can be in only one list; the check catches one that already has a successor.
void UStruct::AddChildAtHead(UField* Child)
{
  check(Child != nullptr && Child->Next == nullptr);
  Child->Next = Children;
  Children = Child;
}

void UStruct::Link()
{
  // Tail is the address of the pointer to fill next, first PropertyLink itself. A struct without
  // own properties thus points straight at the super's chain. That chain is shared, not copied, so
  // the super must be linked first.
  UProperty** Tail = &PropertyLink;
  for (TFieldIterator<UProperty> It(this, EFieldIteratorFlags::ExcludeSuper); It; ++It)
  {
    *Tail = *It;
    Tail = &It->PropertyLinkNext;
  }
  *Tail = SuperStruct ? SuperStruct->PropertyLink : nullptr;
}

UScriptStruct::UScriptStruct(EStaticConstructor, int32 InSize, int32 InAlignment, ICppStructOps* InCppStructOps)
    : UStruct(EC_StaticConstructor, InSize, InAlignment), CppStructOps(InCppStructOps)
{
}

void UScriptStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
  checkf(CppStructOps != nullptr, "struct %s has no native operations", ToUtf8(GetName()).c_str());
  for (int32 Index = 0; Index < ArrayDim; ++Index)
  {
    // Elements lie GetSize bytes apart: with size 12 and ArrayDim 3 they are built at offsets 0,
    // 12 and 24.
    CppStructOps->Construct(static_cast<uint8*>(Dest) + Index * CppStructOps->GetSize());
  }
}

void UScriptStruct::DestroyStruct(void* Dest, int32 ArrayDim) const
{
  checkf(CppStructOps != nullptr, "struct %s has no native operations", ToUtf8(GetName()).c_str());
  for (int32 Index = 0; Index < ArrayDim; ++Index)
  {
    CppStructOps->Destruct(static_cast<uint8*>(Dest) + Index * CppStructOps->GetSize());
  }
}

void UScriptStruct::CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim) const
{
  checkf(CppStructOps != nullptr, "struct %s has no native operations", ToUtf8(GetName()).c_str());
  CppStructOps->Copy(Dest, Src, ArrayDim);
}

UProperty* UFunction::GetReturnProperty() const
{
  for (TFieldIterator<UProperty> It(this, EFieldIteratorFlags::ExcludeSuper); It; ++It)
  {
    if (It->HasAnyPropertyFlags(CPF_ReturnParm))
    {
      return *It;
    }
  }
  return nullptr;
}

void UFunction::Invoke(UObject* Object, FFrame& Stack, void* const Result) const
{
  // Link leaves Func null when the owner class has no entry of that name; the gap shows up here,
  // at the first call.
  checkf(Func != nullptr, "native function %s has no thunk", ToUtf8(GetPathName()).c_str());
  Func(Object, Stack, Result);
}

// Sets every parameter's offset and the block size, starting from zero so that linking again gives
// the same result. For (bool, int32, bool) the offsets are 0, 4 and 8; the data ends at 9 and the
// size is rounded up to 12, the multiple of the largest alignment.
void UFunction::Link()
{
  NumParms = 0;
  // Means no return value; 0 cannot say that, being the valid offset of a first parameter.
  ReturnValueOffset = 0xFFFF;
  int32 Offset = 0;
  int32 Alignment = 1;
  for (TFieldIterator<UProperty> It(this, EFieldIteratorFlags::ExcludeSuper); It; ++It)
  {
    if (!It->HasAnyPropertyFlags(CPF_Parm))
    {
      continue;
    }
    // The C++ layout of a struct with these members, in this order.
    const int32 ParmAlignment = std::max(1, It->GetMinAlignment());
    Offset = AlignUp(Offset, ParmAlignment);
    It->SetOffset_Internal(Offset);
    if (It->HasAnyPropertyFlags(CPF_ReturnParm))
    {
      ReturnValueOffset = static_cast<uint16>(Offset);
    }
    Offset += It->GetSize();
    Alignment = std::max(Alignment, ParmAlignment);
    ++NumParms;
  }
  ParmsSize = static_cast<uint16>(NumParms ? AlignUp(Offset, Alignment) : 0);
  PropertiesSize = ParmsSize;
  MinAlignment = Alignment;
  if (HasAnyFunctionFlags(FUNC_Native))
  {
    if (const UClass* OwnerClass = GetOwnerClass())
    {
      // The pointer is copied at link time and only from the owner's own table, so
      // AddNativeFunction must have run before.
      Func = OwnerClass->FindNativeFunction(GetFName());
    }
  }
  UStruct::Link();
}

UClass::UClass(EStaticConstructor, FName /*InName*/, int32 InSize, int32 InAlignment, EClassFlags InClassFlags,
               EClassCastFlags InClassCastFlags, FName InConfigName, ClassConstructorType InClassConstructor)
    : UStruct(EC_StaticConstructor, InSize, InAlignment),
      ClassConstructor(InClassConstructor),
      ClassFlags(InClassFlags),
      ClassCastFlags(InClassCastFlags),
      ClassConfigName(InConfigName)
{
}

// With bCreateIfNeeded false this only reports what exists and may return null.
UObject* UClass::GetDefaultObject(bool bCreateIfNeeded)
{
  if (!ClassDefaultObject && bCreateIfNeeded)
  {
    // A default object that needs itself to be built would recurse without end.
    checkf(!bConstructingDefaultObject, "the default object of %s is needed while it is being constructed",
           ToUtf8(GetName()).c_str());
    UObjectCompiledIn::EnsureClassConstructed(this);
    if (UClass* SuperClass = GetSuperClass())
    {
      SuperClass->GetDefaultObject();
    }
    // The flag covers just the construction. ClassDefaultObject is still null then, so a nested
    // request for the same class would start another build; the check above stops it instead.
    bConstructingDefaultObject = true;
    UObject* DefaultObject = StaticConstructObject_Internal(this, GetOuter(), FName(TEXT("Default__") + GetName()),
                                                            RF_Public | RF_ClassDefaultObject | RF_ArchetypeObject);
    bConstructingDefaultObject = false;
    ClassDefaultObject = DefaultObject;
  }
  return ClassDefaultObject;
}

// The map serves lookup by name and is separate from the child list, so a new function needs both
// this call and AddChildAtHead.
void UClass::AddFunctionToFunctionMap(UFunction* Function)
{
  check(Function != nullptr);
  FuncMap.Add(Function->GetFName(), Function);
}

// Starts at the class itself, so an override is found before the super's function of the same
// name. ExcludeSuper stops after that first class.
UFunction* UClass::FindFunctionByName(FName InName, EIncludeSuperFlag::Type IncludeSuper) const
{
  for (const UClass* Class = this; Class; Class = Class->GetSuperClass())
  {
    if (UFunction* const* Found = Class->FuncMap.Find(InName))
    {
      return *Found;
    }
    if (IncludeSuper == EIncludeSuperFlag::ExcludeSuper)
    {
      break;
    }
  }
  return nullptr;
}

void UClass::AddNativeFunction(FName InName, FNativeFuncPtr InPointer)
{
  for (TPair<FName, FNativeFuncPtr>& Entry : NativeFunctionLookupTable)
  {
    if (Entry.Key == InName)
    {
      // A function linked earlier keeps the old pointer until it is linked again.
      Entry.Value = InPointer;
      return;
    }
  }
  NativeFunctionLookupTable.Add(TPair<FName, FNativeFuncPtr>(InName, InPointer));
}

// Searches this class's table without climbing to the super; a miss returns null, which Link
// stores as it is.
FNativeFuncPtr UClass::FindNativeFunction(FName InName) const
{
  for (const TPair<FName, FNativeFuncPtr>& Entry : NativeFunctionLookupTable)
  {
    if (Entry.Key == InName)
    {
      return Entry.Value;
    }
  }
  return nullptr;
}

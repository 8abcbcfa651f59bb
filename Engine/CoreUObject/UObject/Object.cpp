// UObject: function lookup, checked calls and default subobjects.
#include "UObject/Object.h"

#include "Containers/StringConv.h"
#include "Script/ScriptRegistry.h"
#include "UObject/CompiledIn.h"
#include "UObject/Stack.h"
#include "UObject/UObjectInternals.h"
#include "UObject/UnrealType.h"

// Runs reflected functions on an object after comparing the caller's parameter block with the
// function's own properties. A mismatch is logged with both signatures and ends the call; a match
// goes to the native thunk through a stack frame, or else to the script registry. World lookup
// climbs the outer chain, and default subobjects are handed to the initializer that is currently
// running.
IMPLEMENT_UCLASS(UObject, "/Script/CoreUObject", CLASS_RequiredAPI) {}

namespace
{
FString DescribeParameters(const UFunction* Function)
{
  FString Result = TEXT("(");
  bool bFirst = true;
  for (TFieldIterator<UProperty> It(Function, EFieldIteratorFlags::ExcludeSuper); It; ++It)
  {
    if (!It->HasAnyPropertyFlags(CPF_Parm))
    {
      continue;
    }
    if (!bFirst)
    {
      Result += TEXT(", ");
    }
    Result += It->GetCPPType();
    bFirst = false;
  }
  return Result + TEXT(")");
}

// Pairs parameters with block fields by position, so order matters as well as size. A block of
// int32 then float fits parameters at offsets 0 and 4; with the two swapped, size 8 and count 2
// still agree, but the first field fails on its type.
bool LayoutMatches(const UFunction* Function, const FParmsLayout& Layout)
{
  if (Layout.Size != Function->ParmsSize || Layout.NumFields != Function->NumParms)
  {
    return false;
  }
  int32 Index = 0;
  for (TFieldIterator<UProperty> It(Function, EFieldIteratorFlags::ExcludeSuper); It; ++It)
  {
    if (!It->HasAnyPropertyFlags(CPF_Parm))
    {
      continue;
    }
    // Index advances for parameters alone, and the count comparison above keeps it within Fields
    // as long as NumParms counts the CPF_Parm properties.
    const FParmsField& Field = Layout.Fields[Index++];
    if (Field.Offset != It->GetOffset_ForInternal() || !It->MatchesParmField(Field))
    {
      return false;
    }
  }
  return true;
}
}  // namespace

UObject::UObject() = default;

UObject::UObject(const FObjectInitializer&) {}

UWorld* UObject::GetWorld() const
{
  // Tested before the outer is consulted, so a class default object reports no world wherever its
  // outer chain leads.
  if (HasAnyFlags(RF_ClassDefaultObject))
  {
    return nullptr;
  }
  const UObject* Outer = GetOuter();
  // The call is virtual, so the climb ends at the first outer that overrides it, or with null at
  // the top.
  return Outer ? Outer->GetWorld() : nullptr;
}

UFunction* UObject::FindFunction(FName InName) const
{
  const UClass* Class = GetClass();
  return Class ? Class->FindFunctionByName(InName) : nullptr;
}

void UObject::ProcessEvent(UFunction* Function, std::nullptr_t)
{
  // The default layout stands for an empty block, so a function that has parameters is refused
  // before the null pointer could be read.
  ProcessEventChecked(Function, nullptr, FParmsLayout());
}

void UObject::ProcessEventChecked(UFunction* Function, void* Parms, const FParmsLayout& Layout)
{
  if (!Function)
  {
    UE_LOG(LogScript, Warning, TEXT("ProcessEvent on %s without a function"), *GetPathName());
    return;
  }
  // A block laid out for another signature would be read past its end or as the wrong types.
  if (!LayoutMatches(Function, Layout))
  {
    UE_LOG(LogScript, Warning,
           TEXT("ProcessEvent: %s takes %s, %d bytes; refused a parameter block %s of %d bytes on %s"),
           *Function->GetName(), *DescribeParameters(Function), static_cast<int32>(Function->ParmsSize),
           *Layout.Describe(), Layout.Size, *GetPathName());
    return;
  }
  if (Function->HasAnyFunctionFlags(FUNC_Native))
  {
    FFrame Stack(this, Function, Parms);
    // The result is written into the caller's own block: with ReturnValueOffset 8 it lands at byte
    // 8 of Parms. 0xFFFF gives the thunk a null result pointer instead.
    void* const Result =
        Function->ReturnValueOffset != 0xFFFF ? static_cast<uint8*>(Parms) + Function->ReturnValueOffset : nullptr;
    Function->Invoke(this, Stack, Result);
    return;
  }
  FScriptRegistry::Get().CallScriptFunction(this, Function, Parms);
}

UObject* UObject::CreateDefaultSubobjectImpl(UClass* ReturnClass, FName SubobjectName, bool bTransient)
{
  FObjectInitializer* Current = FUObjectInternals::CurrentInitializer();
  // An active initializer is not enough; it must be building this very object, or one constructor
  // could add subobjects to another object.
  checkf(Current && Current->GetObj() == this, "CreateDefaultSubobject is called in the constructor of the object it adds to");
  return Current->CreateDefaultSubobject(this, SubobjectName, ReturnClass, bTransient);
}

FString FParmsLayout::Describe() const
{
  FString Result = TEXT("(");
  for (int32 Index = 0; Index < NumFields; ++Index)
  {
    if (Index > 0)
    {
      Result += TEXT(", ");
    }
    switch (Fields[Index].Kind)
    {
    case EPropertyKind::Bool:
      Result += TEXT("bool");
      break;
    case EPropertyKind::Int:
      Result += TEXT("int32");
      break;
    case EPropertyKind::Float:
      Result += TEXT("float");
      break;
    case EPropertyKind::String:
      Result += TEXT("FString");
      break;
    case EPropertyKind::Name:
      Result += TEXT("FName");
      break;
    case EPropertyKind::Object:
      // ObjectClass is a function that yields the class, called here for its name; a null one is
      // described as a plain UObject pointer.
      Result += Fields[Index].ObjectClass ? Fields[Index].ObjectClass()->GetName() + TEXT("*") : FString(TEXT("UObject*"));
      break;
    case EPropertyKind::Struct:
      // Parameter blocks hold no structs (FParmsLayout refuses them at compile time).
      Result += TEXT("struct");
      break;
    }
  }
  return Result + TEXT(")");
}

// Script handlers by name and Blueprint-style property access.
#include "Script/ScriptRegistry.h"

#include "Containers/StringConv.h"
#include "UObject/UnrealType.h"

// Connects script functions to C++ bodies by name and gives typed access to values found through
// reflection. CallScriptFunction looks up the handler, bundles object, function and parameter
// block into an FScriptCall and runs the handler, which reads its parameters through FindParam and
// then ParamAddress. FindAccessibleValue does the similar job for object properties. A wrong
// parameter access is a fatal check, while a refused property access logs a warning and returns
// null.
DEFINE_LOG_CATEGORY(LogScript);

namespace
{
/** Whether a value of the property's type may be read as the kind As describes. */
bool CanReadAs(const UProperty* Property, const FParmsField& As)
{
  // An object property may be read as its own class or a base of it: a property of a derived class
  // reads as UObject, but a UObject property does not read as the derived class. Other kinds are
  // left to MatchesParmField.
  if (As.Kind == EPropertyKind::Object)
  {
    const UObjectPropertyBase* ObjectProperty =
        Property->IsA(UObjectPropertyBase::StaticClass()) ? static_cast<const UObjectPropertyBase*>(Property) : nullptr;
    return ObjectProperty && ObjectProperty->PropertyClass && As.ObjectClass &&
           ObjectProperty->PropertyClass->IsChildOf(As.ObjectClass());
  }
  return Property->MatchesParmField(As);
}

// Borrows the layout's own description by building a layout of one field, then drops the first and
// last character so that only the part between them goes into the message.
FString DescribeKind(const FParmsField& As)
{
  FParmsLayout Layout;
  Layout.NumFields = 1;
  Layout.Fields[0] = As;
  const FString Described = Layout.Describe();
  return Described.Mid(1, Described.Len() - 2);
}
}  // namespace

int32 FScriptCall::NumParams() const
{
  return Function ? Function->NumParms : 0;
}

UProperty* FScriptCall::FindParam(int32 Index) const
{
  int32 Current = 0;
  for (TFieldIterator<UProperty> It(Function, EFieldIteratorFlags::ExcludeSuper); It; ++It)
  {
    // Current advances only on parameters, since the flag test comes first. For Index 1 the first
    // parameter compares 0 and raises Current to 1, and the second one matches. A negative or too
    // large Index runs through the list into the check below.
    if (It->HasAnyPropertyFlags(CPF_Parm) && Current++ == Index)
    {
      return *It;
    }
  }
  checkf(false, "script function %s has no parameter %d", Function ? ToUtf8(Function->GetName()).c_str() : "(none)", Index);
  return nullptr;
}

UProperty* FScriptCall::FindParam(FName ParamName) const
{
  for (TFieldIterator<UProperty> It(Function, EFieldIteratorFlags::ExcludeSuper); It; ++It)
  {
    if (It->HasAnyPropertyFlags(CPF_Parm) && It->GetFName() == ParamName)
    {
      return *It;
    }
  }
  checkf(false, "script function %s has no parameter %s", Function ? ToUtf8(Function->GetName()).c_str() : "(none)",
         ToUtf8(ParamName.ToString()).c_str());
  return nullptr;
}

// The result points into the caller's block, not to a copy, so a handler that assigns through
// GetParam changes the block itself.
void* FScriptCall::ParamAddress(UProperty* Param, const FParmsField& As) const
{
  // A handler that reads a parameter as another type would reinterpret the block's bytes.
  checkf(CanReadAs(Param, As), "parameter %s of %s is a %s, read as %s", ToUtf8(Param->GetName()).c_str(),
         ToUtf8(Function->GetName()).c_str(), ToUtf8(Param->GetCPPType()).c_str(), ToUtf8(DescribeKind(As)).c_str());
  return Param->ContainerPtrToValuePtr<void>(Parms);
}

// The instance is created on first use and never deleted, so handlers can be registered during
// static initialisation and removed as late as process exit.
FScriptRegistry& FScriptRegistry::Get()
{
  static FScriptRegistry* const Instance = new FScriptRegistry();
  return *Instance;
}

void FScriptRegistry::RegisterHandler(FName HandlerName, FScriptFunctionHandler Handler)
{
  // Refusing empty bodies here lets CallScriptFunction run whatever it finds without testing it.
  // Refusing the none name means a function without a handler name cannot match an entry.
  checkf(!HandlerName.IsNone() && Handler, "a script handler needs a name and a body");
  Handlers.Add(HandlerName, std::move(Handler));
}

void FScriptRegistry::UnregisterHandler(FName HandlerName)
{
  Handlers.Remove(HandlerName);
}

bool FScriptRegistry::HasHandler(FName HandlerName) const
{
  return Handlers.Contains(HandlerName);
}

void FScriptRegistry::CallScriptFunction(UObject* Object, UFunction* Function, void* Parms) const
{
  const FScriptFunctionHandler* Handler = Handlers.Find(Function->GetScriptHandlerName());
  if (!Handler)
  {
    UE_LOG(LogScript, Warning, TEXT("Script function %s has no registered handler '%s'; nothing was called"),
           *Function->GetPathName(), *Function->GetScriptHandlerName().ToString());
    return;
  }
  FScriptCall Call;
  Call.Self = Object;
  Call.Function = Function;
  Call.Parms = Parms;
  // A copy: the handler may register or replace handlers while it runs.
  const FScriptFunctionHandler Body = *Handler;
  Body(Call);
}

namespace ScriptPropertyDetail
{
// Checks run from the object to the property, its visibility, write permission and type; the first
// that fails logs its own reason and returns null. The address is shared by the read and the write
// template.
void* FindAccessibleValue(const UObject* Object, FName PropertyName, const FParmsField& As, bool bForWrite)
{
  if (!Object)
  {
    UE_LOG(LogScript, Warning, TEXT("Blueprint access to %s on no object"), *PropertyName.ToString());
    return nullptr;
  }
  UProperty* Property = FindField<UProperty>(Object->GetClass(), PropertyName);
  if (!Property || !Property->HasAnyPropertyFlags(CPF_BlueprintVisible))
  {
    UE_LOG(LogScript, Warning, TEXT("%s has no property %s that Blueprints can see"), *Object->GetClass()->GetName(),
           *PropertyName.ToString());
    return nullptr;
  }
  if (bForWrite && Property->HasAnyPropertyFlags(CPF_BlueprintReadOnly))
  {
    UE_LOG(LogScript, Warning, TEXT("%s.%s is read-only for Blueprints"), *Object->GetClass()->GetName(),
           *PropertyName.ToString());
    return nullptr;
  }
  // Writing skips the base-class allowance of CanReadAs. Reading a derived object as its base is
  // harmless, but storing through a base pointer could put an object of the wrong class into the
  // property.
  const bool bTypeFits = bForWrite ? Property->MatchesParmField(As) : CanReadAs(Property, As);
  if (!bTypeFits)
  {
    UE_LOG(LogScript, Warning, TEXT("%s.%s is a %s, not a %s"), *Object->GetClass()->GetName(), *PropertyName.ToString(),
           *Property->GetCPPType(), *DescribeKind(As));
    return nullptr;
  }
  // The cast serves both callers: ScriptGetProperty holds the result as const again, and
  // ScriptSetProperty started from a non-const object.
  return Property->ContainerPtrToValuePtr<void>(const_cast<UObject*>(Object));
}
}  // namespace ScriptPropertyDetail

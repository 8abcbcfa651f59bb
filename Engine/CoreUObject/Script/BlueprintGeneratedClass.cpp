// Blueprint classes from class assets.
#include "Script/BlueprintGeneratedClass.h"

#include "Misc/Paths.h"
#include "Script/ScriptRegistry.h"
#include "UObject/CompiledIn.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

// Turns a JSON class asset into a live class in two stages. ParseFunctions and LoadParentClass
// first check the asset and gather plain declarations, and only when both succeed does
// LoadBlueprintClassAsset create objects in the package. The new class then copies its parent's
// layout, receives its functions, is linked and gets its default object. Each function is linked
// once its parameters are attached, because linking computes their offsets.
IMPLEMENT_UCLASS(UBlueprintGeneratedClass, "/Script/CoreUObject", CLASS_RequiredAPI) {}

namespace
{
// One parsed parameter, held as plain data until the whole asset has been checked.
struct FParamDecl
{
  FString Name;
  UObjectCompiledIn::FPropertyType Type;
};

// One parsed function. Params keeps the order of the JSON array, which later becomes the order of
// the parameter block.
struct FFunctionDecl
{
  FString Name;
  FString Handler;
  TArray<FParamDecl> Params;
};

// Names must match exactly, so "Bool" is refused. On failure OutType is left alone and the caller
// logs the warning, since it knows the function and parameter.
bool ParseParamType(const FString& TypeName, UObjectCompiledIn::FPropertyType& OutType)
{
  using UObjectCompiledIn::FPropertyType;
  if (TypeName.Equals(TEXT("bool"), ESearchCase::CaseSensitive))
  {
    OutType = FPropertyType::Of<bool>();
  }
  else if (TypeName.Equals(TEXT("int32"), ESearchCase::CaseSensitive))
  {
    OutType = FPropertyType::Of<int32>();
  }
  else if (TypeName.Equals(TEXT("float"), ESearchCase::CaseSensitive))
  {
    OutType = FPropertyType::Of<float>();
  }
  else if (TypeName.Equals(TEXT("FString"), ESearchCase::CaseSensitive))
  {
    OutType = FPropertyType::Of<FString>();
  }
  else if (TypeName.Equals(TEXT("FName"), ESearchCase::CaseSensitive))
  {
    OutType = FPropertyType::Of<FName>();
  }
  else
  {
    return false;
  }
  return true;
}

/** Reads the "Functions" array; false (after a warning naming the asset) when any entry is
 *  malformed, so that nothing of a broken asset is built. */
bool ParseFunctions(const FAssetLoadContext& Context, TArray<FFunctionDecl>& OutFunctions)
{
  const TArray<TSharedPtr<FJsonValue>>* Functions = nullptr;
  // A missing field is valid and gives a class without functions of its own; a field of another
  // type is an error.
  if (!Context.Json->HasField(TEXT("Functions")))
  {
    return true;
  }
  if (!Context.Json->TryGetArrayField(TEXT("Functions"), Functions))
  {
    UE_LOG(LogContent, Warning, TEXT("%s: \"Functions\" is not an array"), *Context.Filename);
    return false;
  }
  for (const TSharedPtr<FJsonValue>& Value : *Functions)
  {
    const TSharedPtr<FJsonObject>* Entry = nullptr;
    FFunctionDecl Decl;
    // The tests run left to right, so Entry is dereferenced only after TryGetObject has set it.
    if (!Value.IsValid() || !Value->TryGetObject(Entry) || !(*Entry)->TryGetStringField(TEXT("Name"), Decl.Name) ||
        Decl.Name.IsEmpty())
    {
      UE_LOG(LogContent, Warning, TEXT("%s: a function without a name"), *Context.Filename);
      return false;
    }
    if (!(*Entry)->TryGetStringField(TEXT("Handler"), Decl.Handler) || Decl.Handler.IsEmpty())
    {
      UE_LOG(LogContent, Warning, TEXT("%s: function %s names no \"Handler\""), *Context.Filename, *Decl.Name);
      return false;
    }
    for (const FFunctionDecl& Other : OutFunctions)
    {
      // Compared as FName because the class's function map is keyed by FName; two names equal in
      // that form would share one map entry.
      if (FName(Other.Name) == FName(Decl.Name))
      {
        UE_LOG(LogContent, Warning, TEXT("%s: function %s is declared twice"), *Context.Filename, *Decl.Name);
        return false;
      }
    }
    const TArray<TSharedPtr<FJsonValue>>* Params = nullptr;
    if ((*Entry)->HasField(TEXT("Parameters")) && !(*Entry)->TryGetArrayField(TEXT("Parameters"), Params))
    {
      UE_LOG(LogContent, Warning, TEXT("%s: the parameters of %s are not an array"), *Context.Filename, *Decl.Name);
      return false;
    }
    // Params stays null when the function has no "Parameters" field, so the loop condition tests
    // it before asking for the count.
    for (int32 Index = 0; Params && Index < Params->Num(); ++Index)
    {
      const TSharedPtr<FJsonObject>* ParamEntry = nullptr;
      FParamDecl Param;
      FString TypeName;
      if (!(*Params)[Index].IsValid() || !(*Params)[Index]->TryGetObject(ParamEntry) ||
          !(*ParamEntry)->TryGetStringField(TEXT("Name"), Param.Name) || Param.Name.IsEmpty() ||
          !(*ParamEntry)->TryGetStringField(TEXT("Type"), TypeName))
      {
        UE_LOG(LogContent, Warning, TEXT("%s: parameter %d of %s needs a \"Name\" and a \"Type\""), *Context.Filename,
               Index, *Decl.Name);
        return false;
      }
      if (!ParseParamType(TypeName, Param.Type))
      {
        UE_LOG(LogContent, Warning, TEXT("%s: parameter %s of %s has the unknown type \"%s\""), *Context.Filename,
               *Param.Name, *Decl.Name, *TypeName);
        return false;
      }
      for (const FParamDecl& Other : Decl.Params)
      {
        if (FName(Other.Name) == FName(Param.Name))
        {
          UE_LOG(LogContent, Warning, TEXT("%s: %s has two parameters named %s"), *Context.Filename, *Decl.Name,
                 *Param.Name);
          return false;
        }
      }
      Decl.Params.Add(Param);
    }
    // A function with exactly MaxFields parameters is still accepted.
    if (Decl.Params.Num() > FParmsLayout::MaxFields)
    {
      UE_LOG(LogContent, Warning, TEXT("%s: %s has more than %d parameters"), *Context.Filename, *Decl.Name,
             FParmsLayout::MaxFields);
      return false;
    }
    OutFunctions.Add(Decl);
  }
  return true;
}

UClass* LoadParentClass(const FAssetLoadContext& Context)
{
  FString ParentPath;
  if (!Context.Json->TryGetStringField(TEXT("ParentClass"), ParentPath) || ParentPath.IsEmpty())
  {
    UE_LOG(LogContent, Warning, TEXT("%s names no \"ParentClass\""), *Context.Filename);
    return nullptr;
  }
  // A Blueprint parent "/Game/A/BP_Base" is the class "BP_Base_C" of its package.
  if (ParentPath.StartsWith(TEXT("/Game/")) && !ParentPath.Contains(TEXT(".")))
  {
    // For example "/Game/A/BP_Base" becomes "/Game/A/BP_Base.BP_Base_C". A path that already
    // contains a dot, or one outside "/Game/", is used as written.
    ParentPath += TEXT(".") + FPaths::GetCleanFilename(ParentPath) + TEXT("_C");
  }
  UClass* Parent = StaticLoadClass(UObject::StaticClass(), nullptr, *ParentPath);
  if (!Parent)
  {
    UE_LOG(LogContent, Warning, TEXT("%s: the parent class %s was not found"), *Context.Filename, *ParentPath);
  }
  return Parent;
}
}  // namespace

// The class adds no properties, so the parent's size and alignment fit its objects exactly and the
// parent's constructor can build them. A Blueprint parent passes on the constructor it copied from
// its own parent, which is how a chain of Blueprints ends at a native one. Of the parent's class
// flags only those in CLASS_Inherit are carried over.
void UBlueprintGeneratedClass::InitializeFromParent(UClass* Parent)
{
  check(Parent != nullptr);
  SetSuperStruct(Parent);
  PropertiesSize = Parent->GetPropertiesSize();
  MinAlignment = Parent->GetMinAlignment();
  ClassConstructor = Parent->ClassConstructor;
  ClassWithin = Parent->ClassWithin;
  ClassConfigName = Parent->ClassConfigName;
  ClassCastFlags = Parent->ClassCastFlags;
  ClassFlags = (Parent->ClassFlags & CLASS_Inherit) | CLASS_CompiledFromBlueprint | CLASS_Constructed;
}

UObject* LoadBlueprintClassAsset(const FAssetLoadContext& Context)
{
  TArray<FFunctionDecl> Functions;
  if (!ParseFunctions(Context, Functions))
  {
    return nullptr;
  }
  UClass* Parent = LoadParentClass(Context);
  if (!Parent)
  {
    return nullptr;
  }

  UBlueprintGeneratedClass* Class = NewObject<UBlueprintGeneratedClass>(
      Context.Package, FName(Context.AssetName + TEXT("_C")), RF_Public | RF_Standalone);
  Class->InitializeFromParent(Parent);
  // AddChildAtHead prepends, so the loop runs backwards: adding C, B, A leaves the list as A, B,
  // C, the order of the asset.
  for (int32 FunctionIndex = Functions.Num() - 1; FunctionIndex >= 0; --FunctionIndex)
  {
    const FFunctionDecl& Decl = Functions[FunctionIndex];
    UFunction* Function = NewObject<UFunction>(Class, FName(Decl.Name), RF_Public);
    // FUNC_Native is left out, so Link looks for no native thunk. The body is found through the
    // handler name, at the time of each call.
    Function->FunctionFlags = FUNC_Public | FUNC_BlueprintCallable | FUNC_BlueprintEvent;
    Function->SetScriptHandlerName(FName(Decl.Handler));
    // Backwards for the same reason, but here the order also fixes the memory layout: Link hands
    // out offsets in list order. For (bool, float) the bool must be at 0 and the float at 4; a
    // forward loop would put the float first.
    for (int32 ParamIndex = Decl.Params.Num() - 1; ParamIndex >= 0; --ParamIndex)
    {
      const FParamDecl& Param = Decl.Params[ParamIndex];
      // CPF_Parm is what makes Link give the property a place in the block and FindParam count it.
      Function->AddChildAtHead(UObjectCompiledIn::CreateProperty(Function, FName(Param.Name), Param.Type, CPF_Parm));
    }
    // Needs the complete parameter list, since it sets each offset and the block's total size.
    Function->Link();
    Class->AddChildAtHead(Function);
    Class->AddFunctionToFunctionMap(Function);
  }
  Class->Link();
  // Called for its effect: the default object is built and cached now, after the parent's, so the
  // class is returned with both in place.
  Class->GetDefaultObject();
  return Class;
}

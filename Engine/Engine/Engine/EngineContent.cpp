// Loaders of the engine's asset kinds.
#include "Engine/EngineContent.h"

#include "Content/ContentRegistry.h"
#include "Dom/JsonValue.h"
#include "Engine/LevelAsset.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureRenderTargetCube.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

namespace EngineContent
{
// The numbers are gathered in a local vector and copied out only once all three are read, so a bad
// third entry cannot leave Out half written.
bool ReadVector(const TSharedPtr<FJsonObject>& Object, const FString& Field, FVector& Out)
{
  const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
  // The order of the tests matters: Array is only filled in when the field lookup succeeds, so its
  // length may be read only after that.
  if (!Object || !Object->TryGetArrayField(Field, Array) || Array->Num() != 3)
  {
    return false;
  }
  FVector Result;
  for (int32 Axis = 0; Axis < 3; ++Axis)
  {
    double Number = 0.0;
    if (!(*Array)[Axis] || !(*Array)[Axis]->TryGetNumber(Number))
    {
      return false;
    }
    Result[Axis] = static_cast<float>(Number);
  }
  Out = Result;
  return true;
}

bool ReadColor(const TSharedPtr<FJsonValue>& Value, FLinearColor& Out)
{
  const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
  // Checked before the loop because Channels has room for exactly four values.
  if (!Value || !Value->TryGetArray(Array) || Array->Num() < 3 || Array->Num() > 4)
  {
    return false;
  }
  // The fourth channel starts at 1, so [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1). Values are not
  // clamped, and Out is written only after every entry has been read.
  float Channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int32 Index = 0; Index < Array->Num(); ++Index)
  {
    double Number = 0.0;
    if (!(*Array)[Index] || !(*Array)[Index]->TryGetNumber(Number))
    {
      return false;
    }
    Channels[Index] = static_cast<float>(Number);
  }
  Out = FLinearColor(Channels[0], Channels[1], Channels[2], Channels[3]);
  return true;
}
}  // namespace EngineContent

namespace
{
// An empty path is a valid way to say "no texture" and gives null without a load attempt.
UTexture* LoadTextureReference(const FString& Path)
{
  return Path.IsEmpty() ? nullptr : LoadObject<UTexture>(nullptr, *Path);
}

/** Calls Set for each parameter of the three parameter objects of a material asset. */
template <class ScalarFn, class VectorFn, class TextureFn>
bool ReadParameters(const TSharedPtr<FJsonObject>& Json, ScalarFn&& SetScalar, VectorFn&& SetVector,
                    TextureFn&& SetTexture)
{
  // Scalars, then vectors, then textures are read, and a missing object simply means no parameters
  // of that type. Reading stops at the first bad entry, when earlier ones have already been passed
  // to the setters, so on false the caller must give up the object it was filling.
  const TSharedPtr<FJsonObject>* Scalars = nullptr;
  if (Json->TryGetObjectField(TEXT("ScalarParameters"), Scalars))
  {
    for (const auto& Pair : (*Scalars)->Values)
    {
      double Number = 0.0;
      if (!Pair.Value || !Pair.Value->TryGetNumber(Number))
      {
        UE_LOG(LogContent, Warning, TEXT("Scalar parameter %s is not a number"), *Pair.Key);
        return false;
      }
      SetScalar(FName(*Pair.Key), static_cast<float>(Number));
    }
  }
  const TSharedPtr<FJsonObject>* Vectors = nullptr;
  if (Json->TryGetObjectField(TEXT("VectorParameters"), Vectors))
  {
    for (const auto& Pair : (*Vectors)->Values)
    {
      FLinearColor Color;
      if (!EngineContent::ReadColor(Pair.Value, Color))
      {
        UE_LOG(LogContent, Warning, TEXT("Vector parameter %s is not three or four numbers"), *Pair.Key);
        return false;
      }
      SetVector(FName(*Pair.Key), Color);
    }
  }
  const TSharedPtr<FJsonObject>* Textures = nullptr;
  if (Json->TryGetObjectField(TEXT("TextureParameters"), Textures))
  {
    for (const auto& Pair : (*Textures)->Values)
    {
      FString Path;
      if (!Pair.Value || !Pair.Value->TryGetString(Path))
      {
        UE_LOG(LogContent, Warning, TEXT("Texture parameter %s is not a path"), *Pair.Key);
        return false;
      }
      // Only an entry that is not a string fails the asset. A path whose texture does not load
      // still reaches the setter, with null, so the parameter name is kept.
      SetTexture(FName(*Pair.Key), LoadTextureReference(Path));
    }
  }
  return true;
}

// Fills the material's parameter maps directly through the three setters. These names and values
// are the defaults that the material itself carries.
UObject* LoadMaterialAsset(const FAssetLoadContext& Context)
{
  UMaterial* Material = NewObject<UMaterial>(Context.Package, FName(*Context.AssetName), RF_Public | RF_Standalone);
  const bool bRead = ReadParameters(
      Context.Json, [Material](FName Name, float Value) { Material->ScalarParameters.Add(Name, Value); },
      [Material](FName Name, const FLinearColor& Value) { Material->VectorParameters.Add(Name, Value); },
      [Material](FName Name, UTexture* Value) { Material->TextureParameters.Add(Name, Value); });
  // One bad parameter fails the whole asset rather than giving a material with only part of its
  // values.
  return bRead ? Material : nullptr;
}

UObject* LoadMaterialInstanceAsset(const FAssetLoadContext& Context)
{
  FString ParentPath;
  if (!Context.Json->TryGetStringField(TEXT("Parent"), ParentPath))
  {
    UE_LOG(LogContent, Warning, TEXT("Material instance %s names no parent"), *Context.Filename);
    return nullptr;
  }
  // The parent is loaded before the instance is created, so a missing parent leaves no instance
  // behind in the package. Asking for UMaterialInterface allows either a material or another
  // instance, so loading one asset can load a whole chain of parents.
  UMaterialInterface* Parent = LoadObject<UMaterialInterface>(nullptr, *ParentPath);
  if (!Parent)
  {
    UE_LOG(LogContent, Warning, TEXT("Material instance %s: parent %s does not load"), *Context.Filename, *ParentPath);
    return nullptr;
  }
  UMaterialInstanceConstant* Instance =
      NewObject<UMaterialInstanceConstant>(Context.Package, FName(*Context.AssetName), RF_Public | RF_Standalone);
  // Rejects a loop such as A over B over A, since following parents through it would never reach a
  // base material.
  if (!Instance->SetParentEditorOnly(Parent))
  {
    UE_LOG(LogContent, Warning, TEXT("Material instance %s: the parent chain leads back to it"), *Context.Filename);
    return nullptr;
  }
  // Unlike a material, an instance takes its values through setter methods; the file needs to list
  // only the parameters it overrides.
  const bool bRead = ReadParameters(
      Context.Json, [Instance](FName Name, float Value) { Instance->SetScalarParameterValueEditorOnly(Name, Value); },
      [Instance](FName Name, const FLinearColor& Value) { Instance->SetVectorParameterValueEditorOnly(Name, Value); },
      [Instance](FName Name, UTexture* Value) { Instance->SetTextureParameterValueEditorOnly(Name, Value); });
  return bRead ? Instance : nullptr;
}

// Only collects the actor descriptions; nothing is spawned here. UEngine::LoadMap later has the
// asset spawn them into a new world. A file without an "Actors" array gives a valid, empty level.
UObject* LoadLevel(const FAssetLoadContext& Context)
{
  ULevelAsset* Level = NewObject<ULevelAsset>(Context.Package, FName(*Context.AssetName), RF_Public | RF_Standalone);
  const TArray<TSharedPtr<FJsonValue>>* Actors = nullptr;
  if (Context.Json->TryGetArrayField(TEXT("Actors"), Actors))
  {
    for (const TSharedPtr<FJsonValue>& Entry : *Actors)
    {
      const TSharedPtr<FJsonObject>* Object = nullptr;
      // A single entry that is not an object rejects the level, so a damaged file does not open
      // with actors silently left out.
      if (!Entry || !Entry->TryGetObject(Object))
      {
        UE_LOG(LogContent, Warning, TEXT("Level %s: an actor entry is not an object"), *Context.Filename);
        return nullptr;
      }
      // Appending keeps file order, which TActorIterator's documented order relies on.
      Level->ActorEntries.Add(*Object);
    }
  }
  return Level;
}

UObject* LoadRenderTargetCube(const FAssetLoadContext& Context)
{
  UTextureRenderTargetCube* Target =
      NewObject<UTextureRenderTargetCube>(Context.Package, FName(*Context.AssetName), RF_Public | RF_Standalone);
  int32 Size = 0;
  // One number is enough because the faces of a cube are square. Without a readable SizeX the
  // target keeps its class default; zero or a negative size fails the asset.
  if (Context.Json->TryGetNumberField(TEXT("SizeX"), Size))
  {
    if (Size <= 0)
    {
      UE_LOG(LogContent, Warning, TEXT("Render target %s: SizeX must be positive"), *Context.Filename);
      return nullptr;
    }
    Target->SizeX = Size;
  }
  return Target;
}

// Works from the image file itself, not from JSON. The decoder's reason for a failure comes back
// in Error and is logged with the filename, and the null result is passed on to the caller.
UObject* LoadTextureFile(const FAssetLoadContext& Context)
{
  FString Error;
  UTexture2D* Texture = UTexture2D::LoadFromFile(Context.Filename, Context.Package, FName(*Context.AssetName), Error);
  if (!Texture)
  {
    UE_LOG(LogContent, Warning, TEXT("Texture %s: %s"), *Context.Filename, *Error);
  }
  return Texture;
}
}  // namespace

// Declared outside the unnamed namespace because it needs external linkage, unlike the loaders
// above; its signature must match theirs to be registered.
UObject* LoadStaticMeshAsset(const FAssetLoadContext& Context);

void RegisterEngineContentKinds()
{
  // Makes repeated calls harmless: each UEngine constructor calls this, and so may code that runs
  // without an engine.
  static bool bRegistered = false;
  if (bRegistered)
  {
    return;
  }
  bRegistered = true;
  FContentRegistry& Registry = FContentRegistry::Get();
  // JSON assets all share one file extension, so these are looked up by kind name; renaming one
  // here would orphan the assets that use it.
  Registry.RegisterJsonKind(TEXT("Level"), &LoadLevel);
  Registry.RegisterJsonKind(TEXT("Material"), &LoadMaterialAsset);
  Registry.RegisterJsonKind(TEXT("MaterialInstance"), &LoadMaterialInstanceAsset);
  Registry.RegisterJsonKind(TEXT("StaticMesh"), &LoadStaticMeshAsset);
  Registry.RegisterJsonKind(TEXT("TextureRenderTargetCube"), &LoadRenderTargetCube);
  // Image files are registered by extension. "jpg" and "jpeg" are separate keys, so each needs its
  // own entry although the loader is the same.
  Registry.RegisterFileKind(TEXT("png"), &LoadTextureFile);
  Registry.RegisterFileKind(TEXT("jpg"), &LoadTextureFile);
  Registry.RegisterFileKind(TEXT("jpeg"), &LoadTextureFile);
}

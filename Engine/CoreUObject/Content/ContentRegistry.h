// The content registry: "/Game/..." package names resolve to files in the game's content folder
// (FPaths::GameContentDir): "/Game/A/B" is Content/A/B.json, or Content/A/B.<ext> for a kind
// registered by file extension (images for textures). Each package is loaded once; the package
// owns the objects its loader makes. A JSON asset names its kind in the field "Kind"; the kinds are
// registered by the modules that own them ("Blueprint" here; levels, materials, meshes, textures
// and widget styles by later modules).
#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/String.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

#include <functional>

class UObject;
class UPackage;

DECLARE_LOG_CATEGORY_EXTERN(LogContent, Log, All);

/** What a loader gets for one asset. */
struct FAssetLoadContext
{
  /** The package ("/Game/A/B") the asset's objects are made in; it owns them. */
  UPackage* Package = nullptr;
  /** The asset's name, the last part of the package name ("B"). */
  FString AssetName;
  /** The file the asset was read from. */
  FString Filename;
  /** The file's JSON object, for JSON kinds; null for kinds registered by file extension. */
  TSharedPtr<FJsonObject> Json;
};

/** Makes the asset's objects inside Context.Package and returns its main object, or null after
 *  logging why the asset cannot be loaded (the package and whatever was made in it are then
 *  destroyed). */
using FAssetLoader = std::function<UObject*(const FAssetLoadContext& Context)>;

class FContentRegistry
{
public:
  static FContentRegistry& Get();

  /** JSON assets whose "Kind" field is Kind (compared without case). */
  void RegisterJsonKind(const FString& Kind, FAssetLoader Loader);
  /** Assets stored in files with that extension ("png"), tried when there is no "<path>.json". */
  void RegisterFileKind(const FString& Extension, FAssetLoader Loader);

  /** The package of a "/Game/..." name: the one already loaded, or the one its file loads into now.
   *  Null when the name is not a content path, no file exists or the asset does not load. */
  UPackage* LoadPackage(const FString& PackageName);

  /** The file a "/Game/..." package name maps to; false when the name is not a content path or
   *  no such file exists. */
  bool FindPackageFile(const FString& PackageName, FString& OutFilename) const;

private:
  FContentRegistry();

  TMap<FString, FAssetLoader> JsonKinds;
  TArray<TPair<FString, FAssetLoader>> FileKinds;
};

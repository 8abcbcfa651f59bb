// FWorldRenderScene: turns a world into what the renderer draws. Every visible static mesh
// component becomes one placed mesh with its materials' parameters, the world's environment gives
// the sun, sky and post-process, and the first player's view gives the camera. Converted meshes
// and textures are kept between frames (a texture until its resource version changes), so a frame
// costs little more than the parameter lookups.
#pragma once

#include "Containers/Map.h"
#include "Engine/Texture2D.h"
#include "RenderScene.h"
#include "UObject/WeakObjectPtr.h"

class UMaterialInterface;
class UStaticMesh;
class UWorld;

class FWorldRenderScene
{
public:
  /** Names of the base texture parameter, tried in this order. */
  static const TCHAR* const BaseTextureParameterNames[2];

  /** The scene of World as it is now: its meshes, sun, sky and post-process. Sets each drawn
   *  component's PreviousLODLevel to the level drawn (0). */
  void Build(UWorld* World, FRenderScene& OutScene);

  /** The first player controller's view point and field of view at ViewSize; the origin looking
   *  along +X with 90 degrees when the world has no player. */
  static FRenderCamera GetPlayerCamera(const UWorld* World, FIntPoint ViewSize);

  /** The parameters of one material slot; the renderer's defaults where the chain has none. */
  FRenderMaterial ConvertMaterial(const UMaterialInterface* Material);

  int32 GetNumCachedMeshes() const { return Meshes.Num(); }
  int32 GetNumCachedTextures() const { return Textures.Num(); }

private:
  struct FCachedTexture
  {
    uint32 Version = 0;
    TSharedPtr<const FRenderTexture> Texture;
    uint32 LastUsedBuild = 0;
  };
  struct FCachedMesh
  {
    TSharedPtr<const FRenderMesh> Mesh;
    uint32 LastUsedBuild = 0;
  };

  TSharedPtr<const FRenderMesh> FindOrConvertMesh(UStaticMesh* Mesh);
  TSharedPtr<const FRenderTexture> FindOrConvertTexture(UTexture2D* Texture);
  void DropUnused();

  TMap<TWeakObjectPtr<UStaticMesh>, FCachedMesh> Meshes;
  TMap<TWeakObjectPtr<UTexture2D>, FCachedTexture> Textures;
  uint32 BuildNumber = 0;
};

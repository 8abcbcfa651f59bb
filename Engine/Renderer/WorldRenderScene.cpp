/*
 * Walks a world's actors and fills a render scene with the static meshes the player sees,
 * converting engine assets into the renderer's own mesh and texture objects. Build drives it: each
 * component passes the visibility test, then its mesh and material slots go through the
 * find-or-convert functions, which return a cached object or make one, stamped with the current
 * build number. The purge that ends a build relies on those stamps, so it must follow the build's
 * lookups. Converted objects are shared by pointer, so a scene still holding one keeps it alive
 * after the cache lets it go.
 */
#include "WorldRenderScene.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/EngineUtils.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Logging/LogMacros.h"
#include "Materials/MaterialInterface.h"
#include "UObject/Casts.h"
#include "Engine/WorldEnvironment.h"

#include <cstring>

DEFINE_LOG_CATEGORY_STATIC(LogRenderer, Log, All);

const TCHAR* const FWorldRenderScene::BaseTextureParameterNames[2] = {TEXT("BaseMap"), TEXT("BaseTexture")};

namespace
{
// The level the renderer draws; it has no distance-based selection.
constexpr int32 DrawnLOD = 0;

// Whether the player looking through ViewPawn sees the component.
bool IsSeen(const UStaticMeshComponent* Component, const AActor* ViewPawn)
{
  const AActor* Owner = Component->GetOwner();
  if (!Component->IsVisible() || !Component->GetStaticMesh() || (Owner && (Owner->bHidden || Owner->IsActorBeingDestroyed())))
  {
    return false;
  }
  // Testing Owner first keeps an ownerless component from matching a null ViewPawn. Without a pawn
  // nothing counts as viewed by its owner, so bOnlyOwnerSee components drop out and bOwnerNoSee
  // ones are drawn.
  const bool bOwnerViews = Owner && Owner == ViewPawn;
  return !(Component->bOnlyOwnerSee && !bOwnerViews) && !(Component->bOwnerNoSee && bOwnerViews);
}

// Per-vertex normals averaged over the faces around each vertex, for meshes stored without any.
TArray<FVector> FaceAveragedNormals(const TArray<FVector>& Positions, const TArray<uint32>& Indices)
{
  TArray<FVector> Normals;
  Normals.Init(FVector::ZeroVector, Positions.Num());
  // The bound skips an incomplete last triangle: with 7 indices, At takes 0 and 3 only. Indices
  // must lie inside Positions; FindOrConvertMesh gets here only after ValidateLOD has accepted the
  // geometry.
  for (int32 At = 0; At + 2 < Indices.Num(); At += 3)
  {
    const FVector& A = Positions[Indices[At]];
    // The cross product is not normalised, so its length is twice the triangle's area and larger
    // faces weigh more in the sum. Edges (2,0,0) and (0,3,0) give (0,0,6) for an area of 3.
    const FVector Face = (Positions[Indices[At + 1]] - A) ^ (Positions[Indices[At + 2]] - A);
    for (int32 Corner = 0; Corner < 3; ++Corner)
    {
      Normals[Indices[At + Corner]] += Face;
    }
  }
  for (FVector& Normal : Normals)
  {
    // A vertex of degenerate triangles only still needs a direction to be shaded with.
    Normal = Normal.IsNearlyZero() ? FVector::UpVector : Normal.GetSafeNormal();
  }
  return Normals;
}
}  // namespace

void FWorldRenderScene::Build(UWorld* World, FRenderScene& OutScene)
{
  OutScene = FRenderScene();
  // Must precede the lookups: entries touched from here on carry the new number, and DropUnused
  // removes the others.
  ++BuildNumber;
  if (!World)
  {
    // Nothing was looked up under the new number, so this empties both caches.
    DropUnused();
    return;
  }
  const UWorldEnvironment* Environment = UWorldEnvironment::Get(World);
  OutScene.Sun = Environment->GetSun();
  OutScene.SkyColor = Environment->GetSkyColor();
  OutScene.PostProcess = Environment->PostProcess;
  const APlayerController* Player = World->GetFirstPlayerController();
  const AActor* ViewPawn = Player ? Player->GetPawn() : nullptr;
  for (TActorIterator<AActor> It(World); It; ++It)
  {
    TArray<UStaticMeshComponent*> Components;
    It->GetComponents(Components);
    for (UStaticMeshComponent* Component : Components)
    {
      if (!IsSeen(Component, ViewPawn))
      {
        continue;
      }
      TSharedPtr<const FRenderMesh> Mesh = FindOrConvertMesh(Component->GetStaticMesh());
      // A mesh that was refused adds no draw, and its component's PreviousLODLevel stays as it
      // was.
      if (!Mesh)
      {
        continue;
      }
      // The reference points into OutScene.Meshes, so nothing may be added to that array until
      // this draw is filled. ConvertMaterial changes only the texture cache.
      FRenderMeshDraw& Draw = OutScene.Meshes[OutScene.Meshes.AddDefaulted()];
      Draw.Mesh = Mesh;
      Draw.Transform = Component->GetComponentTransform();
      // Each slot adds an entry, a null material giving the defaults, so a position in Materials
      // equals the slot number.
      for (int32 Slot = 0; Slot < Component->GetNumMaterials(); ++Slot)
      {
        Draw.Materials.Add(ConvertMaterial(Component->GetMaterial(Slot)));
      }
      Component->PreviousLODLevel = DrawnLOD;
    }
  }
  DropUnused();
}

FRenderCamera FWorldRenderScene::GetPlayerCamera(const UWorld* World, FIntPoint ViewSize)
{
  FRenderCamera Camera;
  Camera.ViewSize = ViewSize;
  // With a null world or no player the camera keeps its defaults and only ViewSize is set.
  if (const APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr)
  {
    Player->GetPlayerViewPoint(Camera.Location, Camera.Rotation);
    Camera.FOV = Player->GetFOVAngle();
  }
  return Camera;
}

FRenderMaterial FWorldRenderScene::ConvertMaterial(const UMaterialInterface* Material)
{
  FRenderMaterial Out;
  if (!Material)
  {
    return Out;
  }
  // The results are not checked: Out starts with the renderer's defaults, which survive only if a
  // failed lookup leaves its argument untouched.
  Material->GetVectorParameterValue(TEXT("BaseColor"), Out.BaseColor);
  Material->GetScalarParameterValue(TEXT("BaseMap_D"), Out.BaseMap_D);
  Material->GetScalarParameterValue(TEXT("NormalIntensity"), Out.NormalIntensity);
  Material->GetScalarParameterValue(TEXT("UvScale"), Out.UvScale);
  Material->GetScalarParameterValue(TEXT("UvRota"), Out.UvRota);
  Material->GetScalarParameterValue(TEXT("sel"), Out.sel);
  for (const TCHAR* Name : BaseTextureParameterNames)
  {
    UTexture* Texture = nullptr;
    // A name that yields no texture does not end the search, but the first texture found does. If
    // that one is not a UTexture2D, the cast gives null and the material has no base texture.
    if (Material->GetTextureParameterValue(Name, Texture) && Texture)
    {
      Out.BaseTexture = FindOrConvertTexture(Cast<UTexture2D>(Texture));
      break;
    }
  }
  return Out;
}

TSharedPtr<const FRenderMesh> FWorldRenderScene::FindOrConvertMesh(UStaticMesh* StaticMesh)
{
  // Keyed on the mesh object alone, with no version as textures have. The stored pointer may be
  // null for a refused mesh, which also keeps its warning from repeating while the entry lives.
  if (FCachedMesh* Cached = Meshes.Find(StaticMesh))
  {
    Cached->LastUsedBuild = BuildNumber;
    return Cached->Mesh;
  }
  TSharedPtr<const FRenderMesh> Converted;
  FString Error;
  // The count is tested first because the next branch already indexes LODResources.
  if (StaticMesh->GetNumLODs() <= DrawnLOD)
  {
    UE_LOG(LogRenderer, Warning, TEXT("Static mesh %s has no geometry; it is not drawn"), *StaticMesh->GetName());
  }
  // Geometry built at run time is checked as loaded content is, so a bad index cannot read
  // outside the vertices.
  else if (!UStaticMesh::ValidateLOD(StaticMesh->RenderData.LODResources[DrawnLOD], Error))
  {
    UE_LOG(LogRenderer, Warning, TEXT("Static mesh %s is not drawn: %s"), *StaticMesh->GetName(), *Error);
  }
  else
  {
    const FStaticMeshLODResources& LOD = StaticMesh->RenderData.LODResources[DrawnLOD];
    TSharedRef<FRenderMesh> Mesh = MakeShared<FRenderMesh>();
    Mesh->Positions = LOD.Positions;
    for (int32 At = 0; At < LOD.IndexBuffer.GetNumIndices(); ++At)
    {
      Mesh->Indices.Add(LOD.IndexBuffer.GetIndex(At));
    }
    // Stored normals count only when there is one for each position; a partial set is replaced as
    // a whole. The UVs below follow the same rule.
    Mesh->Normals = LOD.Normals.Num() == LOD.Positions.Num() ? LOD.Normals : FaceAveragedNormals(Mesh->Positions, Mesh->Indices);
    if (LOD.UVs.Num() == LOD.Positions.Num())
    {
      Mesh->UVs = LOD.UVs;
    }
    else
    {
      Mesh->UVs.Init(FVector2D(0.0f, 0.0f), LOD.Positions.Num());
    }
    for (const FStaticMeshSection& Section : LOD.Sections)
    {
      Mesh->Sections.Add({static_cast<int32>(Section.FirstIndex), static_cast<int32>(Section.NumTriangles), Section.MaterialIndex});
    }
    Converted = Mesh;
  }
  // A mesh without geometry is remembered too, so it is not looked at again every frame.
  Meshes.Add(StaticMesh, FCachedMesh{Converted, BuildNumber});
  return Converted;
}

TSharedPtr<const FRenderTexture> FWorldRenderScene::FindOrConvertTexture(UTexture2D* Texture)
{
  if (!Texture)
  {
    return nullptr;
  }
  FCachedTexture* Cached = Textures.Find(Texture);
  // An entry with an older version falls through and is converted again; the Add at the end
  // replaces it under the same key.
  if (Cached && Cached->Version == Texture->GetResourceVersion())
  {
    Cached->LastUsedBuild = BuildNumber;
    return Cached->Texture;
  }
  TSharedPtr<const FRenderTexture> Converted;
  // Widened before multiplying, since 65536 by 65536 would overflow 32 bits. Each pixel takes 4
  // bytes, so a 2 by 3 texture must carry 24.
  const int64 NumPixels = static_cast<int64>(Texture->GetSizeX()) * Texture->GetSizeY();
  // A texture whose pixel data does not match its size (not yet filled) draws as no texture.
  if (NumPixels > 0 && Texture->GetMipData().Num() == NumPixels * 4)
  {
    TSharedRef<FRenderTexture> Picture = MakeShared<FRenderTexture>();
    Picture->SizeX = Texture->GetSizeX();
    Picture->SizeY = Texture->GetSizeY();
    Picture->Pixels.SetNum(static_cast<int32>(NumPixels));
    // FColor is laid out B, G, R, A, as the texture's pixels.
    static_assert(sizeof(FColor) == 4);
    std::memcpy(Picture->Pixels.GetData(), Texture->GetMipData().GetData(), static_cast<size_t>(NumPixels) * 4);
    Converted = Picture;
  }
  // A failed conversion is stored with its version too, so a texture filled later is picked up
  // once its resource version changes.
  Textures.Add(Texture, FCachedTexture{Texture->GetResourceVersion(), Converted, BuildNumber});
  return Converted;
}

void FWorldRenderScene::DropUnused()
{
  for (auto It = Meshes.CreateIterator(); It; ++It)
  {
    // An entry stays only if this build used it and its asset still exists. A mesh out of sight
    // for one build is therefore converted again when it returns.
    if (It.Value().LastUsedBuild != BuildNumber || !It.Key().IsValid())
    {
      It.RemoveCurrent();
    }
  }
  for (auto It = Textures.CreateIterator(); It; ++It)
  {
    if (It.Value().LastUsedBuild != BuildNumber || !It.Key().IsValid())
    {
      It.RemoveCurrent();
    }
  }
}

// Building the renderer's scene from a world: which components are drawn, with what geometry and
// material parameters, and what is kept between frames; no GL needed.
#include "WorldRenderScene.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Engine/WorldEnvironment.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets its own world, one box mesh with one material, and one Builder whose cache lives
// as long as the test.
class FWorldRenderSceneTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    UObjectInitialize();
    World = UWorld::CreateWorld(TEXT("SceneWorld"));
    Box = NewObject<UStaticMesh>(World, TEXT("Box"));
    // The LOD entry must exist before BuildBox fills it by reference.
    Box->RenderData.LODResources.AddDefaulted();
    UStaticMesh::BuildBox(Box->RenderData.LODResources[0], FVector(100.0f), 1);
    Surface = NewObject<UMaterial>(World, TEXT("Surface"));
    Surface->VectorParameters.Add(TEXT("BaseColor"), FLinearColor(0.5f, 0.25f, 1.0f));
    Surface->ScalarParameters.Add(TEXT("UvScale"), 2.0f);
    // The box's material slot 0 is what Materials[0] of a drawn box is checked against.
    Box->StaticMaterials.Add({Surface, TEXT("Surface")});
  }
  void TearDown() override { DestroyObject(World); }

  // Spawns an actor for the mesh and returns its component. Mesh may be null, which leaves a
  // component with nothing to draw.
  UStaticMeshComponent* Place(UStaticMesh* Mesh, const FVector& Location)
  {
    AStaticMeshActor* Actor = World->SpawnActor<AStaticMeshActor>(AStaticMeshActor::StaticClass(), &Location);
    Actor->GetStaticMeshComponent()->SetStaticMesh(Mesh);
    return Actor->GetStaticMeshComponent();
  }

  // Each call fills a fresh scene but reuses the same Builder, so a second call in a test shows
  // what is kept from one frame to the next.
  FRenderScene BuildScene()
  {
    FRenderScene Scene;
    Builder.Build(World, Scene);
    return Scene;
  }

  UWorld* World = nullptr;
  UStaticMesh* Box = nullptr;
  UMaterial* Surface = nullptr;
  FWorldRenderScene Builder;
};
}  // namespace

TEST_F(FWorldRenderSceneTest, TheWorldsEnvironmentGivesTheSunTheSkyAndThePostPass)
{
  UWorldEnvironment* Environment = UWorldEnvironment::Get(World);
  Environment->SetDayTime(8.0f);
  Environment->SetWeather(1);
  // Of these arguments, 1.5 is checked below as the saturation, -1 as the exposure and the final 2
  // as the ambient occlusion.
  Environment->SetSceneParameters(1.0f, 5.0f, FLinearColor(0.0f, 0.0f, 0.5f, 1.0f), 1.5f, 0.8f, -1.0f, 0.3f, 2.0f);
  const FRenderScene Scene = BuildScene();
  // The expected sun is read from the environment after its settings are made, so the test checks
  // the handover to the scene and not how the sun is computed.
  const FRenderSun Sun = Environment->GetSun();
  EXPECT_EQ(Scene.Sun.Direction, Sun.Direction);
  EXPECT_EQ(Scene.Sun.Color, Sun.Color);
  EXPECT_EQ(Scene.Sun.Intensity, Sun.Intensity);
  EXPECT_EQ(Scene.SkyColor, Environment->GetSkyColor());
  EXPECT_EQ(Scene.PostProcess.Saturation, 1.5f);
  EXPECT_EQ(Scene.PostProcess.Exposure, -1.0f);
  EXPECT_EQ(Scene.PostProcess.AmbientOcclusion, 2.0f);
}

TEST_F(FWorldRenderSceneTest, VisibleMeshesAreDrawnWithTheirTransformsAndHiddenOnesAreNot)
{
  UStaticMeshComponent* First = Place(Box, FVector(100, 0, 0));
  UStaticMeshComponent* Second = Place(Box, FVector(0, 200, 0));
  // A component without a mesh must add no entry, so the count below stays 2.
  Place(nullptr, FVector(0, 0, 300));
  // A stale level that the build has to overwrite; with the single LOD the result is 0.
  First->PreviousLODLevel = 3;

  FRenderScene Scene = BuildScene();
  ASSERT_EQ(Scene.Meshes.Num(), 2);
  EXPECT_EQ(Scene.Meshes[0].Transform.GetLocation(), FVector(100, 0, 0));
  EXPECT_EQ(Scene.Meshes[1].Transform.GetLocation(), FVector(0, 200, 0));
  // One converted mesh serves both.
  EXPECT_EQ(Scene.Meshes[0].Mesh, Scene.Meshes[1].Mesh);
  // Four corners for each of the six faces give 24 positions, and each face has its own section.
  EXPECT_EQ(Scene.Meshes[0].Mesh->Positions.Num(), 24);
  EXPECT_EQ(Scene.Meshes[0].Mesh->Sections.Num(), 6);
  EXPECT_EQ(First->PreviousLODLevel, 0);

  // The two components are hidden in different ways, one by its own visibility and the other
  // through its actor, and either is enough to leave a mesh out.
  Second->SetVisibility(false);
  First->GetOwner()->SetActorHiddenInGame(true);
  EXPECT_EQ(BuildScene().Meshes.Num(), 0);
  // The component is made visible again first, so that only the destruction of its actor can
  // explain its absence. The first mesh is still hidden.
  Second->SetVisibility(true);
  World->DestroyActor(Second->GetOwner());
  EXPECT_EQ(BuildScene().Meshes.Num(), 0);
}

TEST_F(FWorldRenderSceneTest, ConvertedMeshesAreKeptWhileUsedAndMeshesWithoutNormalsGetThem)
{
  UStaticMesh* Triangle = NewObject<UStaticMesh>(World, TEXT("Triangle"));
  FStaticMeshLODResources& LOD = Triangle->RenderData.LODResources[Triangle->RenderData.LODResources.AddDefaulted()];
  // The triangle lies in the plane X = 0 and no normals are given. Its edges (0, 100, 0) and (0,
  // 0, 100) have a cross product along +X, which is the normal expected below.
  LOD.Positions = {FVector(0, 0, 0), FVector(0, 100, 0), FVector(0, 0, 100)};
  LOD.IndexBuffer.SetIndices({0, 1, 2}, false);
  UStaticMeshComponent* Component = Place(Triangle, FVector::ZeroVector);

  // The scene is a temporary that ends with this statement; the copied shared pointer keeps the
  // converted mesh for the comparison with the next build.
  const TSharedPtr<const FRenderMesh> Converted = BuildScene().Meshes[0].Mesh;
  ASSERT_TRUE(Converted.IsValid());
  ASSERT_EQ(Converted->Normals.Num(), 3);
  EXPECT_EQ(Converted->Normals[0], FVector(1, 0, 0));
  EXPECT_EQ(Converted->UVs.Num(), 3);
  // The same pointer, not merely equal geometry, shows that the second build did not convert the
  // mesh again.
  EXPECT_EQ(BuildScene().Meshes[0].Mesh, Converted);
  EXPECT_EQ(Builder.GetNumCachedMeshes(), 1);

  // The triangle loses its only user while the box gains one. The count staying at 1 shows that
  // the unused entry was dropped; a cache that only grew would hold 2.
  Component->SetStaticMesh(Box);
  BuildScene();
  EXPECT_EQ(Builder.GetNumCachedMeshes(), 1);
}

TEST_F(FWorldRenderSceneTest, MeshesWithBadOrNoGeometryAreLeftOut)
{
  UStaticMesh* Bad = NewObject<UStaticMesh>(World, TEXT("Bad"));
  FStaticMeshLODResources& LOD = Bad->RenderData.LODResources[Bad->RenderData.LODResources.AddDefaulted()];
  LOD.Positions = {FVector(0, 0, 0), FVector(0, 100, 0), FVector(0, 0, 100)};
  // Index 7 points past the three positions, so the mesh must be rejected before anything reads
  // that vertex.
  LOD.IndexBuffer.SetIndices({0, 1, 7}, false);
  Place(Bad, FVector::ZeroVector);
  // This mesh has no LOD entry at all, so the build may not assume that LODResources[0] exists.
  Place(NewObject<UStaticMesh>(World, TEXT("Empty")), FVector::ZeroVector);
  // A good mesh placed after the two others shows that skipping them does not end the build early.
  Place(Box, FVector::ZeroVector);

  const FRenderScene Scene = BuildScene();
  ASSERT_EQ(Scene.Meshes.Num(), 1);
  EXPECT_EQ(Scene.Meshes[0].Mesh->Positions.Num(), 24);
}

TEST_F(FWorldRenderSceneTest, MaterialParametersComeThroughTheInstanceChain)
{
  UStaticMeshComponent* Component = Place(Box, FVector::ZeroVector);
  // The first round uses the box's own material, with no instance set on the component.
  FRenderMaterial Material = BuildScene().Meshes[0].Materials[0];
  EXPECT_EQ(Material.BaseColor, FLinearColor(0.5f, 0.25f, 1.0f));
  EXPECT_EQ(Material.UvScale, 2.0f);
  // Parameters the chain lacks keep the renderer's defaults.
  EXPECT_EQ(Material.BaseMap_D, FRenderMaterial().BaseMap_D);
  EXPECT_FALSE(Material.BaseTexture.IsValid());

  // The instance has Surface as its parent, so a value set on it must win over the one Surface
  // holds, such as UvScale.
  UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Surface, Component);
  Component->SetMaterial(0, Instance);
  // Pairing each parameter name with a pointer to its field lets one table drive both the setting
  // and the checking, so the two loops cannot fall out of step.
  const struct
  {
    const TCHAR* Name;
    float FRenderMaterial::*Field;
  } Scalars[] = {{TEXT("BaseMap_D"), &FRenderMaterial::BaseMap_D}, {TEXT("NormalIntensity"), &FRenderMaterial::NormalIntensity},
                 {TEXT("UvScale"), &FRenderMaterial::UvScale},     {TEXT("UvRota"), &FRenderMaterial::UvRota},
                 {TEXT("sel"), &FRenderMaterial::sel}};
  // The values run 0.25, 1.25, 2.25, 3.25, 4.25, so two swapped fields would be noticed. They are
  // exact in binary, which allows the comparison without a tolerance. UvScale gets 2.25 in place
  // of its parent's 2.
  float Value = 0.25f;
  for (const auto& Scalar : Scalars)
  {
    Instance->SetScalarParameterValue(Scalar.Name, Value);
    Value += 1.0f;
  }
  Instance->SetVectorParameterValue(TEXT("BaseColor"), FLinearColor::Green);
  Material = BuildScene().Meshes[0].Materials[0];
  // Restarting at the same value makes the second loop repeat the sequence of the first.
  Value = 0.25f;
  for (const auto& Scalar : Scalars)
  {
    EXPECT_EQ(Material.*Scalar.Field, Value) << TCHAR_TO_UTF8(Scalar.Name);
    Value += 1.0f;
  }
  EXPECT_EQ(Material.BaseColor, FLinearColor::Green);
}

TEST_F(FWorldRenderSceneTest, BaseTexturesAreConvertedOncePerResourceVersion)
{
  UTexture2D* Texture = UTexture2D::CreateTransient(2, 1);
  // Two pixels of four bytes, blue first: the second one, 40, 50, 60, 255, is expected as
  // FColor(60, 50, 40, 255), whose arguments start with red.
  Texture->GetMipData() = {10, 20, 30, 255, 40, 50, 60, 255};
  Surface->TextureParameters.Add(TEXT("BaseTexture"), Texture);
  Place(Box, FVector::ZeroVector);

  const TSharedPtr<const FRenderTexture> First = BuildScene().Meshes[0].Materials[0].BaseTexture;
  ASSERT_TRUE(First.IsValid());
  ASSERT_EQ(First->Pixels.Num(), 2);
  EXPECT_EQ(First->Pixels[1], FColor(60, 50, 40, 255));
  // An unchanged texture must give back the same converted object.
  EXPECT_EQ(BuildScene().Meshes[0].Materials[0].BaseTexture, First);

  // Byte 4 is the blue of the second pixel, since each pixel takes four bytes.
  Texture->GetMipData()[4] = 200;
  // The edit above changes only the bytes; this call marks a new version of the resource, which is
  // what makes the next build convert again.
  Texture->UpdateResource();
  const TSharedPtr<const FRenderTexture> Second = BuildScene().Meshes[0].Materials[0].BaseTexture;
  // First still holds the old conversion, so the new one cannot reuse its address and the pointers
  // can be compared.
  EXPECT_NE(Second, First);
  EXPECT_EQ(Second->Pixels[1].B, 200);

  // "BaseMap" is looked at first; pixels that do not match the size draw no texture.
  UTexture2D* Unfilled = UTexture2D::CreateTransient(4, 4);
  // With its bytes removed, the 4 x 4 texture has no pixels to match its size.
  Unfilled->GetMipData().Reset();
  Surface->TextureParameters.Add(TEXT("BaseMap"), Unfilled);
  // The usable "BaseTexture" is still set, but it does not stand in for a "BaseMap" that was found
  // and is unusable.
  EXPECT_FALSE(BuildScene().Meshes[0].Materials[0].BaseTexture.IsValid());
  EXPECT_EQ(Builder.GetNumCachedTextures(), 1);
}

TEST_F(FWorldRenderSceneTest, AWorldWithoutPlayerIsSeenFromTheOrigin)
{
  // The camera is a static query on the world and needs no built scene. The view size is the
  // caller's and is passed through; the place and the 90 degree angle are what is left without a
  // player.
  const FRenderCamera Camera = FWorldRenderScene::GetPlayerCamera(World, FIntPoint(64, 32));
  EXPECT_EQ(Camera.Location, FVector::ZeroVector);
  EXPECT_EQ(Camera.FOV, 90.0f);
  EXPECT_EQ(Camera.ViewSize, FIntPoint(64, 32));
}

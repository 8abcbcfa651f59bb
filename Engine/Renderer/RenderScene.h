// What the renderer draws, as plain data: meshes with their material parameters, a sun, a sky
// colour, the post-process settings (the engine's plain types of the world's environment), and the
// camera it is seen from. The world fills these; the renderer knows nothing of actors or assets,
// and these types need no GL.
// Frame: the engine's (X forward, Y right, Z up, centimetres); colours are linear.
#pragma once

#include "Containers/Array.h"
#include "Engine/EnvironmentSettings.h"
#include "HAL/Platform.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Templates/SharedPointer.h"

// A picture for a material: SizeX x SizeY colours, rows top to bottom, sRGB-encoded. Treated as
// unchanging once handed over: the renderer keeps its GPU copy for as long as the object lives, so
// new pixels come as a new object.
struct FRenderTexture
{
  int32 SizeX = 0;
  int32 SizeY = 0;
  TArray<FColor> Pixels;
};

// The parameters of one material slot that the renderer shows.
struct FRenderMaterial
{
  // Multiplies the base texture.
  FLinearColor BaseColor = FLinearColor::White;
  // The base texture; null draws BaseColor alone. Texture coordinates repeat; V = 0 is the top row.
  TSharedPtr<const FRenderTexture> BaseTexture;
  // Saturation of the base colour: 0 grey, 1 as it is, above 1 stronger.
  float BaseMap_D = 1.0f;
  // Relief drawn from the base texture's brightness (the surface has no normal map): 0 flat.
  float NormalIntensity = 0.0f;
  // Repeats of the texture per unit of the mesh's texture coordinates.
  float UvScale = 1.0f;
  // Turn of the texture coordinates, in degrees.
  float UvRota = 0.0f;
  // Highlight of a picked surface: 0 none, 1 full.
  float sel = 0.0f;
};

// A run of a mesh's triangles drawn with one material slot.
struct FRenderMeshSection
{
  int32 FirstIndex = 0;
  int32 NumTriangles = 0;
  int32 MaterialIndex = 0;
};

// Triangles in the mesh's own space: one position, normal and texture coordinate per vertex and
// three indices per triangle. Either winding is drawn (faces are not culled). Treated as unchanging
// once handed over, as FRenderTexture.
struct FRenderMesh
{
  TArray<FVector> Positions;
  TArray<FVector> Normals;
  TArray<FVector2D> UVs;
  TArray<uint32> Indices;
  // Empty: all triangles with material slot 0.
  TArray<FRenderMeshSection> Sections;
};

// One placed mesh.
struct FRenderMeshDraw
{
  TSharedPtr<const FRenderMesh> Mesh;
  // From the mesh's space to the world.
  FTransform Transform;
  // By the sections' MaterialIndex; a slot without an entry draws with the default material.
  TArray<FRenderMaterial> Materials;
};

struct FRenderScene
{
  TArray<FRenderMeshDraw> Meshes;
  FRenderSun Sun;
  // The colour where no mesh is, and of the light the sky sheds on every surface.
  FLinearColor SkyColor = FLinearColor(0.4f, 0.6f, 1.0f);
  FRenderPostProcess PostProcess;
};

// Where the scene is seen from and the size of the picture.
struct FRenderCamera
{
  FVector Location = FVector::ZeroVector;
  FRotator Rotation = FRotator::ZeroRotator;
  // Horizontal field of view, in degrees.
  float FOV = 90.0f;
  // The picture's size in pixels.
  FIntPoint ViewSize = FIntPoint(0, 0);
};

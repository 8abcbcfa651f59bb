// UStaticMesh: triangle geometry in levels of detail. Each level has vertex positions (with
// normals and texture coordinates), an index buffer of 16- or 32-bit indices (three a triangle)
// and sections, each drawing a run of triangles with one material slot of the mesh.
//
// Content: a "StaticMesh" asset is either a primitive,
//   { "Kind": "StaticMesh", "Primitive": "Box", "Size": [100, 100, 100], "Materials": ["/Game/M"] }
// ("Box" with one section a face and six material slots used in order when given, "Plane" a
// square in X-Y facing up), or explicit geometry,
//   { "Kind": "StaticMesh", "Materials": [...], "LODs": [ { "Positions": [x,y,z, ...],
//     "Indices": [...], "Use32BitIndices": false,
//     "Sections": [ { "MaterialIndex": 0, "FirstIndex": 0, "NumTriangles": 2 } ] } ] }
// with optional "Normals" and "UVs" per vertex.
#pragma once

#include "Containers/Array.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "UObject/Object.h"

class UMaterialInterface;

/** Indices of 16 or 32 bits, as the mesh stores them. */
class FRawStaticIndexBuffer
{
public:
  void SetIndices(const TArray<uint32>& InIndices, bool bUse32Bit);
  int32 GetNumIndices() const { return b32Bit ? Indices32.Num() : Indices16.Num(); }
  uint32 GetIndex(int32 At) const { return b32Bit ? Indices32[At] : Indices16[At]; }
  bool Is32Bit() const { return b32Bit; }
  const TArray<uint16>& GetIndices16() const { return Indices16; }
  const TArray<uint32>& GetIndices32() const { return Indices32; }

private:
  bool b32Bit = false;
  TArray<uint16> Indices16;
  TArray<uint32> Indices32;
};

struct FStaticMeshSection
{
  int32 MaterialIndex = 0;
  uint32 FirstIndex = 0;
  uint32 NumTriangles = 0;
};

struct FStaticMeshLODResources
{
  TArray<FVector> Positions;
  TArray<FVector> Normals;
  TArray<FVector2D> UVs;
  FRawStaticIndexBuffer IndexBuffer;
  TArray<FStaticMeshSection> Sections;

  int32 GetNumVertices() const { return Positions.Num(); }
  int32 GetNumTriangles() const { return IndexBuffer.GetNumIndices() / 3; }
};

struct FStaticMeshRenderData
{
  TArray<FStaticMeshLODResources> LODResources;
};

struct FStaticMaterial
{
  UMaterialInterface* MaterialInterface = nullptr;
  FName MaterialSlotName;
};

class UStaticMesh : public UObject
{
  GENERATED_BODY(UStaticMesh, UObject)

public:
  UStaticMesh() = default;

  FStaticMeshRenderData RenderData;
  TArray<FStaticMaterial> StaticMaterials;

  int32 GetNumLODs() const { return RenderData.LODResources.Num(); }
  UMaterialInterface* GetMaterial(int32 MaterialIndex) const;
  /** The box around LOD 0's vertices. */
  void GetBounds(FVector& OutMin, FVector& OutMax) const;

  /** Checks one level: every index names a vertex, sections lie inside the index buffer, and the
   *  index count is a multiple of three. False (with the reason) otherwise. */
  static bool ValidateLOD(const FStaticMeshLODResources& LOD, FString& OutError);
  /** A box of that size centred on the origin: 24 vertices, one section per face. */
  static void BuildBox(FStaticMeshLODResources& OutLOD, const FVector& Size, int32 NumMaterials);
  /** A square of that size in the X-Y plane, centred on the origin, facing +Z. */
  static void BuildPlane(FStaticMeshLODResources& OutLOD, const FVector2D& Size);
};

// Static mesh geometry: index buffers, primitives, validation and the content loader.
#include "Engine/StaticMesh.h"

#include "Content/ContentRegistry.h"
#include "Dom/JsonValue.h"
#include "Engine/EngineContent.h"
#include "Materials/MaterialInterface.h"
#include "Math/MathUtility.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UStaticMesh, "/Script/Engine", CLASS_None) {}

// Fills one of the two arrays and leaves the other empty. The 16-bit form keeps only the low 16
// bits, so 65536 would become 0; callers must pass indices up to 65535 for it, which ReadLOD
// checks beforehand.
void FRawStaticIndexBuffer::SetIndices(const TArray<uint32>& InIndices, bool bUse32Bit)
{
  b32Bit = bUse32Bit;
  Indices16.Reset();
  Indices32.Reset();
  for (const uint32 Index : InIndices)
  {
    if (b32Bit)
    {
      Indices32.Add(Index);
    }
    else
    {
      Indices16.Add(static_cast<uint16>(Index));
    }
  }
}

// Null means either an index out of range, negative ones included, or a slot without a material.
UMaterialInterface* UStaticMesh::GetMaterial(int32 MaterialIndex) const
{
  return StaticMaterials.IsValidIndex(MaterialIndex) ? StaticMaterials[MaterialIndex].MaterialInterface : nullptr;
}

// Only the first LOD counts. A mesh without LODs or vertices gives two zero vectors.
void UStaticMesh::GetBounds(FVector& OutMin, FVector& OutMax) const
{
  OutMin = FVector::ZeroVector;
  OutMax = FVector::ZeroVector;
  if (RenderData.LODResources.Num() == 0 || RenderData.LODResources[0].Positions.Num() == 0)
  {
    return;
  }
  const TArray<FVector>& Positions = RenderData.LODResources[0].Positions;
  // Starting from a vertex and not from zero keeps the origin out of the box: vertices with X from
  // 10 to 20 give a minimum of 10, not 0.
  OutMin = Positions[0];
  OutMax = Positions[0];
  for (const FVector& P : Positions)
  {
    for (int32 Axis = 0; Axis < 3; ++Axis)
    {
      OutMin[Axis] = FMath::Min(OutMin[Axis], P[Axis]);
      OutMax[Axis] = FMath::Max(OutMax[Axis], P[Axis]);
    }
  }
}

// Checks that the arrays of an LOD agree with each other, so that following an index or a section
// stays inside them. OutError is written only on failure.
bool UStaticMesh::ValidateLOD(const FStaticMeshLODResources& LOD, FString& OutError)
{
  const int32 NumIndices = LOD.IndexBuffer.GetNumIndices();
  if (NumIndices % 3 != 0)
  {
    OutError = TEXT("the index count is not a multiple of three");
    return false;
  }
  for (int32 At = 0; At < NumIndices; ++At)
  {
    // With no vertices, the first index already fails.
    if (LOD.IndexBuffer.GetIndex(At) >= static_cast<uint32>(LOD.Positions.Num()))
    {
      OutError = FString::Printf(TEXT("index %d names no vertex"), At);
      return false;
    }
  }
  // Normals and texture coordinates are optional: an empty array passes, otherwise there must be
  // one per vertex.
  if ((LOD.Normals.Num() != 0 && LOD.Normals.Num() != LOD.Positions.Num()) ||
      (LOD.UVs.Num() != 0 && LOD.UVs.Num() != LOD.Positions.Num()))
  {
    OutError = TEXT("normals or texture coordinates do not match the vertices");
    return false;
  }
  for (const FStaticMeshSection& Section : LOD.Sections)
  {
    // The sum is made in 64 bits because 32 would wrap: 1431655766 triangles need 4294967298
    // indices, which would wrap to 2 and pass. A section may end exactly at the end of the buffer.
    // MaterialIndex has no upper check; GetMaterial answers null for a slot that does not exist.
    if (Section.MaterialIndex < 0 || static_cast<uint64>(Section.FirstIndex) + 3ull * Section.NumTriangles > static_cast<uint64>(NumIndices))
    {
      OutError = TEXT("a section lies outside the index buffer");
      return false;
    }
  }
  return true;
}

// Makes 24 vertices, 36 indices and 6 sections. The faces share no vertices, because each corner
// needs a different normal on each of the three faces that meet there.
void UStaticMesh::BuildBox(FStaticMeshLODResources& OutLOD, const FVector& Size, int32 NumMaterials)
{
  OutLOD = FStaticMeshLODResources();
  const FVector Half = Size * 0.5f;
  // Each face: its normal and two axes spanning it, counter-clockwise seen from outside.
  const FVector Normals[6] = {FVector(1, 0, 0), FVector(-1, 0, 0), FVector(0, 1, 0),
                              FVector(0, -1, 0), FVector(0, 0, 1), FVector(0, 0, -1)};
  TArray<uint32> Indices;
  for (int32 Face = 0; Face < 6; ++Face)
  {
    const FVector N = Normals[Face];
    // U must not be parallel to N, or the cross product below would be zero; so the Z faces take
    // the X axis and the others take Z.
    const FVector U = FMath::Abs(N.Z) > 0.5f ? FVector(1, 0, 0) : FVector(0, 0, 1);
    // With V = N x U, the product U x V is N again, so going round the corners from U towards V
    // turns counter-clockwise about the normal.
    const FVector V = FVector::CrossProduct(N, U);
    const uint32 Base = static_cast<uint32>(OutLOD.Positions.Num());
    const float Corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& Corner : Corners)
    {
      // Unit lies on a cube from -1 to 1, and Half scales it. For the +X face, corner (-1, -1)
      // gives (1, 1, -1), which is (50, 50, -50) in a box of size 100. Its texture coordinate is
      // (0, 1), as the vertical one grows downwards.
      const FVector Unit = N + U * Corner[0] + V * Corner[1];
      OutLOD.Positions.Add(Unit * Half);
      OutLOD.Normals.Add(N);
      OutLOD.UVs.Add(FVector2D((Corner[0] + 1.0f) * 0.5f, (1.0f - Corner[1]) * 0.5f));
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const uint32 Quad[6] = {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3};
    // Wind so the face's normal follows the right-hand rule of its triangles.
    const bool bFlip = FVector::DotProduct(FVector::CrossProduct(U, V), N) < 0.0f;
    for (int32 Corner = 0; Corner < 6; ++Corner)
    {
      Indices.Add(bFlip ? Quad[5 - Corner] : Quad[Corner]);
    }
    FStaticMeshSection Section;
    // The last material covers the remaining faces: with 3 materials the faces use 0, 1, 2, 2, 2,
    // 2. With none or one they all use slot 0.
    Section.MaterialIndex = NumMaterials > 1 ? FMath::Min(Face, NumMaterials - 1) : 0;
    // Each face adds six indices, so face 3 starts at index 18.
    Section.FirstIndex = static_cast<uint32>(Face * 6);
    Section.NumTriangles = 2;
    OutLOD.Sections.Add(Section);
  }
  // The 24 vertices fit 16-bit indices.
  OutLOD.IndexBuffer.SetIndices(Indices, false);
}

// A single quad at Z = 0, centred on the origin, with its normal and winding towards +Z. The
// texture's top edge, where V is 0, lies on the +Y side.
void UStaticMesh::BuildPlane(FStaticMeshLODResources& OutLOD, const FVector2D& Size)
{
  OutLOD = FStaticMeshLODResources();
  const float HX = Size.X * 0.5f;
  const float HY = Size.Y * 0.5f;
  OutLOD.Positions = {FVector(-HX, -HY, 0), FVector(HX, -HY, 0), FVector(HX, HY, 0), FVector(-HX, HY, 0)};
  OutLOD.Normals = {FVector::UpVector, FVector::UpVector, FVector::UpVector, FVector::UpVector};
  OutLOD.UVs = {FVector2D(0, 1), FVector2D(1, 1), FVector2D(1, 0), FVector2D(0, 0)};
  OutLOD.IndexBuffer.SetIndices({0, 1, 2, 0, 2, 3}, false);
  FStaticMeshSection Section;
  Section.NumTriangles = 2;
  OutLOD.Sections.Add(Section);
}

namespace
{
// Out is emptied first, which lets ReadLOD reuse one array for several fields. A missing field and
// an element that is not a number both give false; in the second case Out holds the numbers before
// it.
bool ReadNumbers(const TSharedPtr<FJsonObject>& Object, const FString& Field, TArray<double>& Out)
{
  Out.Reset();
  const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
  if (!Object->TryGetArrayField(Field, Array))
  {
    return false;
  }
  for (const TSharedPtr<FJsonValue>& Value : *Array)
  {
    double Number = 0.0;
    if (!Value || !Value->TryGetNumber(Number))
    {
      return false;
    }
    Out.Add(Number);
  }
  return true;
}

// Appends to OutLOD, so the caller passes a fresh one. Shape errors of single fields are reported
// here, and ValidateLOD compares the fields with each other once all are read.
bool ReadLOD(const TSharedPtr<FJsonObject>& Json, FStaticMeshLODResources& OutLOD, FString& OutError)
{
  TArray<double> Numbers;
  if (!ReadNumbers(Json, TEXT("Positions"), Numbers) || Numbers.Num() % 3 != 0)
  {
    OutError = TEXT("Positions must be numbers, three a vertex");
    return false;
  }
  // Six numbers make two vertices, read at 0 and 3.
  for (int32 At = 0; At + 2 < Numbers.Num(); At += 3)
  {
    OutLOD.Positions.Add(FVector(static_cast<float>(Numbers[At]), static_cast<float>(Numbers[At + 1]), static_cast<float>(Numbers[At + 2])));
  }
  // Checking the field first separates absent normals, which are allowed, from malformed ones,
  // which reject the LOD.
  if (Json->HasField(TEXT("Normals")))
  {
    if (!ReadNumbers(Json, TEXT("Normals"), Numbers) || Numbers.Num() % 3 != 0)
    {
      OutError = TEXT("Normals must be numbers, three a vertex");
      return false;
    }
    for (int32 At = 0; At + 2 < Numbers.Num(); At += 3)
    {
      OutLOD.Normals.Add(FVector(static_cast<float>(Numbers[At]), static_cast<float>(Numbers[At + 1]), static_cast<float>(Numbers[At + 2])));
    }
  }
  if (Json->HasField(TEXT("UVs")))
  {
    if (!ReadNumbers(Json, TEXT("UVs"), Numbers) || Numbers.Num() % 2 != 0)
    {
      OutError = TEXT("UVs must be numbers, two a vertex");
      return false;
    }
    for (int32 At = 0; At + 1 < Numbers.Num(); At += 2)
    {
      OutLOD.UVs.Add(FVector2D(static_cast<float>(Numbers[At]), static_cast<float>(Numbers[At + 1])));
    }
  }
  bool bUse32Bit = false;
  Json->TryGetBoolField(TEXT("Use32BitIndices"), bUse32Bit);
  if (!ReadNumbers(Json, TEXT("Indices"), Numbers))
  {
    OutError = TEXT("Indices must be numbers");
    return false;
  }
  TArray<uint32> Indices;
  const double Limit = bUse32Bit ? 4294967295.0 : 65535.0;
  for (const double Number : Numbers)
  {
    // The range is tested before the cast, because converting a double outside the integer's range
    // is undefined. The round trip then finds fractions: 2.5 becomes 2 and no longer matches.
    if (Number < 0.0 || Number > Limit || Number != static_cast<double>(static_cast<uint64>(Number)))
    {
      OutError = TEXT("an index is not a whole number that fits the index size");
      return false;
    }
    Indices.Add(static_cast<uint32>(Number));
  }
  OutLOD.IndexBuffer.SetIndices(Indices, bUse32Bit);
  const TArray<TSharedPtr<FJsonValue>>* Sections = nullptr;
  // An empty "Sections" array counts as given and leaves the LOD without sections.
  if (Json->TryGetArrayField(TEXT("Sections"), Sections))
  {
    for (const TSharedPtr<FJsonValue>& Value : *Sections)
    {
      const TSharedPtr<FJsonObject>* Entry = nullptr;
      int32 MaterialIndex = 0;
      int32 FirstIndex = 0;
      int32 NumTriangles = 0;
      // Negative values are refused before the casts below, where -1 would become 4294967295. A
      // negative MaterialIndex is left to ValidateLOD.
      if (!Value || !Value->TryGetObject(Entry) || !(*Entry)->TryGetNumberField(TEXT("MaterialIndex"), MaterialIndex) ||
          !(*Entry)->TryGetNumberField(TEXT("FirstIndex"), FirstIndex) ||
          !(*Entry)->TryGetNumberField(TEXT("NumTriangles"), NumTriangles) || FirstIndex < 0 || NumTriangles < 0)
      {
        OutError = TEXT("a section needs MaterialIndex, FirstIndex and NumTriangles (not negative)");
        return false;
      }
      OutLOD.Sections.Add({MaterialIndex, static_cast<uint32>(FirstIndex), static_cast<uint32>(NumTriangles)});
    }
  }
  else
  {
    // Without a section list, one section with material 0 covers all triangles.
    OutLOD.Sections.Add({0, 0, static_cast<uint32>(OutLOD.GetNumTriangles())});
  }
  return UStaticMesh::ValidateLOD(OutLOD, OutError);
}
}  // namespace

// Reads the materials first, because BuildBox spreads its faces over the number of slots.
// "Primitive" takes precedence over "LODs". Null means the asset is rejected, after a warning
// naming the file.
UObject* LoadStaticMeshAsset(const FAssetLoadContext& Context)
{
  UStaticMesh* Mesh = NewObject<UStaticMesh>(Context.Package, FName(*Context.AssetName), RF_Public | RF_Standalone);
  const TArray<TSharedPtr<FJsonValue>>* Materials = nullptr;
  if (Context.Json->TryGetArrayField(TEXT("Materials"), Materials))
  {
    for (const TSharedPtr<FJsonValue>& Value : *Materials)
    {
      FStaticMaterial Slot;
      FString Path;
      if (Value && Value->TryGetString(Path) && !Path.IsEmpty())
      {
        Slot.MaterialInterface = LoadObject<UMaterialInterface>(nullptr, *Path);
        if (!Slot.MaterialInterface)
        {
          UE_LOG(LogContent, Warning, TEXT("Static mesh %s: material %s does not load"), *Context.Filename, *Path);
        }
      }
      // The slot is added even when its path is empty or does not load, since sections refer to
      // slots by position: in [A, "", C] the third material must stay slot 2.
      Mesh->StaticMaterials.Add(Slot);
    }
  }

  FString Primitive;
  FString Error;
  if (Context.Json->TryGetStringField(TEXT("Primitive"), Primitive))
  {
    // The size used when the file gives none, 100 along each axis.
    FVector Size(100.0f);
    EngineContent::ReadVector(Context.Json, TEXT("Size"), Size);
    FStaticMeshLODResources LOD;
    if (Primitive.Equals(TEXT("Box"), ESearchCase::IgnoreCase))
    {
      UStaticMesh::BuildBox(LOD, Size, Mesh->StaticMaterials.Num());
    }
    else if (Primitive.Equals(TEXT("Plane"), ESearchCase::IgnoreCase))
    {
      // A plane has no thickness, so Size.Z is not used.
      UStaticMesh::BuildPlane(LOD, FVector2D(Size.X, Size.Y));
    }
    else
    {
      UE_LOG(LogContent, Warning, TEXT("Static mesh %s: unknown primitive %s"), *Context.Filename, *Primitive);
      return nullptr;
    }
    Mesh->RenderData.LODResources.Add(std::move(LOD));
  }
  else
  {
    const TArray<TSharedPtr<FJsonValue>>* LODs = nullptr;
    if (!Context.Json->TryGetArrayField(TEXT("LODs"), LODs) || LODs->Num() == 0)
    {
      UE_LOG(LogContent, Warning, TEXT("Static mesh %s has neither a primitive nor LODs"), *Context.Filename);
      return nullptr;
    }
    for (int32 Index = 0; Index < LODs->Num(); ++Index)
    {
      const TSharedPtr<FJsonObject>* Entry = nullptr;
      FStaticMeshLODResources LOD;
      // One bad LOD rejects the whole mesh, so the remaining LODs never shift to another index.
      if (!(*LODs)[Index] || !(*LODs)[Index]->TryGetObject(Entry) || !ReadLOD(*Entry, LOD, Error))
      {
        UE_LOG(LogContent, Warning, TEXT("Static mesh %s, LOD %d: %s"), *Context.Filename, Index,
               Error.IsEmpty() ? TEXT("not an object") : *Error);
        return nullptr;
      }
      Mesh->RenderData.LODResources.Add(std::move(LOD));
    }
  }
  // Guarantees slot 0, which the primitives and the default section refer to.
  if (Mesh->StaticMaterials.Num() == 0)
  {
    Mesh->StaticMaterials.Add(FStaticMaterial());
  }
  return Mesh;
}

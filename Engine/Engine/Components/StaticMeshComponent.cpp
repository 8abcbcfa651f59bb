// Material slots of a static mesh component and the trace against its geometry. The trace
// always tests level of detail 0, and the face index it reports numbers LOD 0's triangles.
#include "Components/StaticMeshComponent.h"

#include "Engine/StaticMesh.h"
#include "GameFramework/Actor.h"
#include "Math/MathUtility.h"
#include "UObject/Casts.h"

#include <utility>
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UStaticMeshComponent, "/Script/Engine", CLASS_None) {}

namespace
{
/** Möller-Trumbore: the distance along Dir (as a fraction of it) to the triangle, if hit. */
bool IntersectTriangle(const FVector& Origin, const FVector& Dir, const FVector& V0, const FVector& V1,
                       const FVector& V2, float& OutT)
{
  const FVector Edge1 = V1 - V0;
  const FVector Edge2 = V2 - V0;
  const FVector P = FVector::CrossProduct(Dir, Edge2);
  const float Det = FVector::DotProduct(Edge1, P);
  if (FMath::Abs(Det) < 1e-8f)
  {
    return false;
  }
  const float InvDet = 1.0f / Det;
  const FVector S = Origin - V0;
  const float U = FVector::DotProduct(S, P) * InvDet;
  if (U < 0.0f || U > 1.0f)
  {
    return false;
  }
  const FVector Q = FVector::CrossProduct(S, Edge1);
  const float V = FVector::DotProduct(Dir, Q) * InvDet;
  if (V < 0.0f || U + V > 1.0f)
  {
    return false;
  }
  const float T = FVector::DotProduct(Edge2, Q) * InvDet;
  if (T < 0.0f || T > 1.0f)
  {
    return false;
  }
  OutT = T;
  return true;
}

/** Slab test of the segment Origin..Origin+Dir against a box: the entry fraction and the face
 *  normal there. */
bool IntersectBox(const FVector& Origin, const FVector& Dir, const FVector& Min, const FVector& Max, float& OutT,
                  FVector& OutNormal)
{
  float TMin = 0.0f;
  float TMax = 1.0f;
  FVector Normal = FVector::ZeroVector;
  for (int32 Axis = 0; Axis < 3; ++Axis)
  {
    if (FMath::Abs(Dir[Axis]) < 1e-8f)
    {
      if (Origin[Axis] < Min[Axis] || Origin[Axis] > Max[Axis])
      {
        return false;
      }
      continue;
    }
    float T1 = (Min[Axis] - Origin[Axis]) / Dir[Axis];
    float T2 = (Max[Axis] - Origin[Axis]) / Dir[Axis];
    float Sign = -1.0f;
    if (T1 > T2)
    {
      std::swap(T1, T2);
      Sign = 1.0f;
    }
    if (T1 > TMin)
    {
      TMin = T1;
      Normal = FVector::ZeroVector;
      Normal[Axis] = Sign;
    }
    TMax = FMath::Min(TMax, T2);
    if (TMin > TMax)
    {
      return false;
    }
  }
  OutT = TMin;
  OutNormal = Normal;
  return true;
}
}  // namespace

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
  if (NewMesh == StaticMesh)
  {
    return false;
  }
  StaticMesh = NewMesh;
  return true;
}

int32 UStaticMeshComponent::GetNumMaterials() const
{
  return FMath::Max(StaticMesh ? StaticMesh->StaticMaterials.Num() : 0, OverrideMaterials.Num());
}

UMaterialInterface* UStaticMeshComponent::GetMaterial(int32 ElementIndex) const
{
  if (OverrideMaterials.IsValidIndex(ElementIndex) && OverrideMaterials[ElementIndex])
  {
    return OverrideMaterials[ElementIndex];
  }
  return StaticMesh ? StaticMesh->GetMaterial(ElementIndex) : nullptr;
}

void UStaticMeshComponent::SetMaterial(int32 ElementIndex, UMaterialInterface* Material)
{
  if (ElementIndex < 0)
  {
    return;
  }
  if (OverrideMaterials.Num() <= ElementIndex)
  {
    OverrideMaterials.SetNum(ElementIndex + 1);
  }
  OverrideMaterials[ElementIndex] = Material;
}

bool UStaticMeshComponent::LineTraceComponent(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                              bool bTraceComplex) const
{
  if (!StaticMesh || StaticMesh->GetNumLODs() == 0)
  {
    return false;
  }
  const FTransform ToWorld = GetComponentTransform();
  const FVector LocalStart = ToWorld.InverseTransformPosition(Start);
  const FVector LocalDir = ToWorld.InverseTransformPosition(End) - LocalStart;

  float BestT = 2.0f;
  FVector LocalNormal = FVector::ZeroVector;
  int32 BestFace = -1;
  if (bTraceComplex)
  {
    const FStaticMeshLODResources& LOD = StaticMesh->RenderData.LODResources[0];
    const int32 NumTriangles = LOD.GetNumTriangles();
    for (int32 Face = 0; Face < NumTriangles; ++Face)
    {
      const FVector& V0 = LOD.Positions[LOD.IndexBuffer.GetIndex(Face * 3)];
      const FVector& V1 = LOD.Positions[LOD.IndexBuffer.GetIndex(Face * 3 + 1)];
      const FVector& V2 = LOD.Positions[LOD.IndexBuffer.GetIndex(Face * 3 + 2)];
      float T = 0.0f;
      if (IntersectTriangle(LocalStart, LocalDir, V0, V1, V2, T) && T < BestT)
      {
        BestT = T;
        BestFace = Face;
        LocalNormal = FVector::CrossProduct(V1 - V0, V2 - V0).GetSafeNormal();
        if (FVector::DotProduct(LocalNormal, LocalDir) > 0.0f)
        {
          LocalNormal = -LocalNormal;
        }
      }
    }
  }
  else
  {
    FVector Min;
    FVector Max;
    StaticMesh->GetBounds(Min, Max);
    float T = 0.0f;
    if (IntersectBox(LocalStart, LocalDir, Min, Max, T, LocalNormal))
    {
      BestT = T;
    }
  }
  if (BestT > 1.0f)
  {
    return false;
  }

  OutHit = FHitResult();
  OutHit.bBlockingHit = true;
  OutHit.Time = BestT;
  OutHit.TraceStart = Start;
  OutHit.TraceEnd = End;
  OutHit.Location = ToWorld.TransformPosition(LocalStart + LocalDir * BestT);
  OutHit.ImpactPoint = OutHit.Location;
  OutHit.Distance = FVector::Dist(Start, OutHit.Location);
  OutHit.Normal = ToWorld.TransformVector(LocalNormal).GetSafeNormal();
  OutHit.ImpactNormal = OutHit.Normal;
  OutHit.FaceIndex = BestFace;
  OutHit.Actor = GetOwner();
  OutHit.Component = const_cast<UStaticMeshComponent*>(this);
  return true;
}

// Material slots of a static mesh component, the trace and the capsule sweep against its geometry.
// Both always test level of detail 0, and the face index they report numbers LOD 0's triangles.
#include "Components/StaticMeshComponent.h"

#include "Engine/StaticMesh.h"
#include "GameFramework/Actor.h"
#include "Math/MathUtility.h"
#include "Math/NumericLimits.h"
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
  // The determinant nears zero when the segment runs parallel to the triangle's plane or the
  // triangle has no area, and it is a divisor below. Testing its absolute value lets both sides of
  // the face be hit.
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
  // U and V are the weights of V1 and V2, and V0 gets the remainder, so none may be negative: U
  // 0.7 with V 0.4 sums to 1.1 and misses.
  if (V < 0.0f || U + V > 1.0f)
  {
    return false;
  }
  const float T = FVector::DotProduct(Edge2, Q) * InvDet;
  // Dir spans the whole segment, so a fraction outside 0..1 lies before its start or beyond its
  // end.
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
  // The interval starts as the whole segment and each axis narrows it. An origin inside the box
  // therefore hits at fraction 0 with a zero normal.
  float TMin = 0.0f;
  float TMax = 1.0f;
  FVector Normal = FVector::ZeroVector;
  for (int32 Axis = 0; Axis < 3; ++Axis)
  {
    // A segment parallel to this pair of faces never crosses them, so it only has to lie between
    // them; dividing by its tiny component would be meaningless.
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
    // Travel up the axis enters through the lower face, whose outward normal is negative. Swapped
    // fractions mean travel down the axis, entering through the upper face.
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
    // Entering one slab after leaving another means the segment is never inside all three at once:
    // X entered at 0.6 with Y left at 0.4 is a miss.
    if (TMin > TMax)
    {
      return false;
    }
  }
  OutT = TMin;
  OutNormal = Normal;
  return true;
}

/** The point of triangle ABC nearest to P (by the triangle's Voronoi regions). */
FVector ClosestPointOnTriangle(const FVector& P, const FVector& A, const FVector& B, const FVector& C)
{
  const FVector AB = B - A;
  const FVector AC = C - A;
  const FVector AP = P - A;
  const float D1 = AB | AP;
  const float D2 = AC | AP;
  // P projects behind A along both edges, so the corner itself is nearest. The tests for B and C
  // follow the same pattern.
  if (D1 <= 0.0f && D2 <= 0.0f)
  {
    return A;
  }
  const FVector BP = P - B;
  const float D3 = AB | BP;
  const float D4 = AC | BP;
  if (D3 >= 0.0f && D4 <= D3)
  {
    return B;
  }
  const float VC = D1 * D4 - D3 * D2;
  // VC is the unscaled weight of C; when it is not positive, P lies beyond edge AB, and the signs
  // of D1 and D3 place its foot between the ends. For AB of length 2, D1 3 and D3 -1 give the
  // fraction 3 / 4.
  if (VC <= 0.0f && D1 >= 0.0f && D3 <= 0.0f)
  {
    return A + AB * (D1 / (D1 - D3));
  }
  const FVector CP = P - C;
  const float D5 = AB | CP;
  const float D6 = AC | CP;
  if (D6 >= 0.0f && D5 <= D6)
  {
    return C;
  }
  const float VB = D5 * D2 - D1 * D6;
  if (VB <= 0.0f && D2 >= 0.0f && D6 <= 0.0f)
  {
    return A + AC * (D2 / (D2 - D6));
  }
  const float VA = D3 * D6 - D5 * D4;
  if (VA <= 0.0f && (D4 - D3) >= 0.0f && (D5 - D6) >= 0.0f)
  {
    return B + (C - B) * ((D4 - D3) / ((D4 - D3) + (D5 - D6)));
  }
  // No corner or edge claimed P, so it projects inside the face and the scaled weights give the
  // point. SweepComponent skips faces with a zero normal, so they do not reach this division.
  const float Denom = 1.0f / (VA + VB + VC);
  return A + AB * (VB * Denom) + AC * (VC * Denom);
}

/** The nearest points of the segments P1..Q1 and P2..Q2. */
void ClosestPointsOfSegments(const FVector& P1, const FVector& Q1, const FVector& P2, const FVector& Q2,
                             FVector& OutOnFirst, FVector& OutOnSecond)
{
  constexpr float Tiny = 1e-8f;
  const FVector D1 = Q1 - P1;
  const FVector D2 = Q2 - P2;
  const FVector R = P1 - P2;
  const float A = D1 | D1;
  const float E = D2 | D2;
  const float F = D2 | R;
  float S = 0.0f;
  float T = 0.0f;
  // A and E are squared lengths and serve as divisors below, so segments too short to have a
  // direction are treated as points. A capsule whose half height equals its radius has such a
  // core.
  if (A <= Tiny && E <= Tiny)
  {
    S = 0.0f;
    T = 0.0f;
  }
  else if (A <= Tiny)
  {
    T = FMath::Clamp(F / E, 0.0f, 1.0f);
  }
  else
  {
    const float C = D1 | R;
    if (E <= Tiny)
    {
      S = FMath::Clamp(-C / A, 0.0f, 1.0f);
    }
    else
    {
      const float B = D1 | D2;
      const float Denom = A * E - B * B;
      // Solves for the nearest point to the second segment's endless line. Parallel segments make
      // Denom vanish; many values of S are then equally near, so the start is taken and T follows
      // from it.
      S = Denom > Tiny ? FMath::Clamp((B * F - C * E) / Denom, 0.0f, 1.0f) : 0.0f;
      T = (B * S + F) / E;
      // Clamping T moves the point on the second segment to one of its ends, so S has to be solved
      // again for that end.
      if (T < 0.0f)
      {
        T = 0.0f;
        S = FMath::Clamp(-C / A, 0.0f, 1.0f);
      }
      else if (T > 1.0f)
      {
        T = 1.0f;
        S = FMath::Clamp((B - C) / A, 0.0f, 1.0f);
      }
    }
  }
  OutOnFirst = P1 + D1 * S;
  OutOnSecond = P2 + D2 * T;
}

/** The distance of the segment P..Q to triangle ABC, with the nearest point on each. */
float SegmentTriangleDistance(const FVector& P, const FVector& Q, const FVector& A, const FVector& B, const FVector& C,
                              FVector& OutOnSegment, FVector& OutOnTriangle)
{
  float Cross = 0.0f;
  // Crossing is tested first because a segment piercing the middle of the face would otherwise get
  // a positive distance from the end and edge tests below.
  if (IntersectTriangle(P, Q - P, A, B, C, Cross))
  {
    OutOnSegment = P + (Q - P) * Cross;
    OutOnTriangle = OutOnSegment;
    return 0.0f;
  }
  float Best = MAX_flt;
  auto Consider = [&](const FVector& OnSegment, const FVector& OnTriangle)
  {
    const float Distance = FVector::DistSquared(OnSegment, OnTriangle);
    if (Distance < Best)
    {
      Best = Distance;
      OutOnSegment = OnSegment;
      OutOnTriangle = OnTriangle;
    }
  };
  // Without a crossing, the nearest pair includes an end of the segment or a point on a triangle
  // edge, so two ends and three edges cover every case. Squared distances rank them alike and
  // leave one root for the end.
  Consider(P, ClosestPointOnTriangle(P, A, B, C));
  Consider(Q, ClosestPointOnTriangle(Q, A, B, C));
  const FVector Edges[3][2] = {{A, B}, {B, C}, {C, A}};
  for (const auto& Edge : Edges)
  {
    FVector OnSegment;
    FVector OnEdge;
    ClosestPointsOfSegments(P, Q, Edge[0], Edge[1], OnSegment, OnEdge);
    Consider(OnSegment, OnEdge);
  }
  return FMath::Sqrt(Best);
}

/** Gap left between a sweep's capsule and what stops it (so the next move starts free). */
constexpr float SweepContactGap = 0.1f;

/** An upright capsule (core segment Centre +- Axis, radius Radius) moved by Delta from Start
 *  against one triangle. The distance of two convex shapes along a straight move is convex in
 *  the move's fraction, so Newton steps towards the contact never pass it, and a move whose
 *  distance does not shrink now never meets the triangle at all. */
bool SweepCapsuleTriangle(const FVector& Start, const FVector& Delta, const FVector& Axis, float Radius,
                          const FVector& A, const FVector& B, const FVector& C, const FVector& FaceNormal,
                          FHitResult& OutHit)
{
  const float DeltaSize = Delta.Size();
  float T = 0.0f;
  // Each pass measures the gap at fraction T, then either reports a result or advances by the gap
  // divided by the closing speed.
  for (int32 Iteration = 0; Iteration < 32; ++Iteration)
  {
    const FVector Centre = Start + Delta * T;
    FVector OnSegment;
    FVector OnTriangle;
    const float Distance = SegmentTriangleDistance(Centre - Axis, Centre + Axis, A, B, C, OnSegment, OnTriangle);
    // The face normal on the capsule's side (upwards when the centre lies in the plane).
    const float Side = (Centre - A) | FaceNormal;
    const FVector Facing = (Side < 0.0f || (Side == 0.0f && FaceNormal.Z < 0.0f)) ? -FaceNormal : FaceNormal;
    // Points from the triangle to the capsule's core. When the two nearly coincide their
    // difference has no reliable direction, so the face normal stands in.
    const FVector Away = Distance > 1e-3f ? (OnSegment - OnTriangle) / Distance : Facing;
    const float Gap = Distance - Radius;
    if (T == 0.0f && Gap < 0.0f)
    {
      // A move with any outward part is let through so that an overlapping capsule can get free. A
      // sideways or zero move still reports the overlap.
      if ((Away | Delta) > 0.0f)
      {
        return false;
      }
      float Depth = Radius - Distance;
      if (Distance <= 1e-3f)
      {
        // The core crosses the face: free it past the end that lies deepest behind it.
        const float Behind = FMath::Min((Centre - Axis - A) | Away, (Centre + Axis - A) | Away);
        // With radius 30 and the deepest end 10 behind the face, the depth is 40: 10 to reach the
        // plane and 30 to clear it.
        Depth = Radius + FMath::Max(0.0f, -Behind);
      }
      OutHit.bStartPenetrating = true;
      OutHit.PenetrationDepth = Depth;
      OutHit.Time = 0.0f;
      OutHit.Normal = Away;
      OutHit.ImpactPoint = OnTriangle;
      OutHit.ImpactNormal = Facing;
      return true;
    }
    // A move along the surface (up to rounding of the nearest points) does not close in on it.
    const float Closing = -(Away | Delta);
    // Closing is the distance lost over the whole move, so the threshold scales with its length.
    // The strict comparison makes a zero move count as not closing, which also keeps the division
    // by Closing below away from zero.
    const bool bClosing = Closing > 1e-3f * DeltaSize;
    if (Gap <= SweepContactGap && bClosing)
    {
      OutHit.bStartPenetrating = false;
      OutHit.PenetrationDepth = 0.0f;
      OutHit.Time = T;
      OutHit.Normal = Away;
      OutHit.ImpactPoint = OnTriangle;
      OutHit.ImpactNormal = (Facing | Away) < 0.0f ? -Facing : Facing;
      return true;
    }
    if (!bClosing)
    {
      return false;
    }
    // Aiming for half the contact gap lands the next pass inside the accepted band. Against a flat
    // face, Gap 10 and Closing 20 advance T by 9.95 / 20 = 0.4975, leaving 0.05. Gap exceeds the
    // contact gap here, so T always grows.
    T += (Gap - SweepContactGap * 0.5f) / Closing;
    if (T > 1.0f)
    {
      return false;
    }
  }
  // Still approaching after many steps (a grazing contact): stop where the capsule is still free.
  OutHit.Time = T;
  // The hit faces straight back along the move, and its impact point is the capsule's centre
  // rather than a point on the triangle.
  OutHit.Normal = -Delta.GetSafeNormal();
  OutHit.ImpactPoint = Start + Delta * T;
  OutHit.ImpactNormal = OutHit.Normal;
  return true;
}
}  // namespace

// Returns whether the mesh changed. Override materials are kept and apply to the new mesh by slot
// index.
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
  // Overrides may reach past the mesh's own slots: a mesh with two slots and an override at index
  // 4 gives 5.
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
  // Storing null removes an override, since GetMaterial then falls back to the mesh's material.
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
  // Testing in the mesh's space avoids transforming every vertex. The transform keeps fractions
  // along a segment, so the T found here also holds for Start..End in the world.
  const FVector LocalStart = ToWorld.InverseTransformPosition(Start);
  const FVector LocalDir = ToWorld.InverseTransformPosition(End) - LocalStart;

  // Any real hit has a fraction of at most 1, so 2 means nothing was hit.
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
        // A face hit from behind has its normal turned, so that it opposes the trace.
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
    // The box test finds no triangle, so the reported face index stays -1.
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

bool UStaticMeshComponent::SweepComponent(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                          const FCollisionShape& Shape) const
{
  if (!StaticMesh || StaticMesh->GetNumLODs() == 0)
  {
    return false;
  }
  const FTransform ToWorld = GetComponentTransform();
  // Half the size of the upright capsule's box, widened by the contact gap so that a triangle able
  // to stop the capsule at that gap is not culled. Radius 30 and half height 90 give 30.1, 30.1
  // and 90.1.
  const FVector Extent(Shape.Radius + SweepContactGap, Shape.Radius + SweepContactGap, Shape.HalfHeight + SweepContactGap);
  const FVector SweepMin = FVector(FMath::Min(Start.X, End.X), FMath::Min(Start.Y, End.Y), FMath::Min(Start.Z, End.Z)) - Extent;
  const FVector SweepMax = FVector(FMath::Max(Start.X, End.X), FMath::Max(Start.Y, End.Y), FMath::Max(Start.Z, End.Z)) + Extent;
  auto Overlaps = [&](const FVector& Min, const FVector& Max)
  {
    return Min.X <= SweepMax.X && Max.X >= SweepMin.X && Min.Y <= SweepMax.Y && Max.Y >= SweepMin.Y &&
           Min.Z <= SweepMax.Z && Max.Z >= SweepMin.Z;
  };
  auto Grow = [](FVector& Min, FVector& Max, const FVector& Point)
  {
    Min = FVector(FMath::Min(Min.X, Point.X), FMath::Min(Min.Y, Point.Y), FMath::Min(Min.Z, Point.Z));
    Max = FVector(FMath::Max(Max.X, Point.X), FMath::Max(Max.Y, Point.Y), FMath::Max(Max.Z, Point.Z));
  };

  FVector LocalMin;
  FVector LocalMax;
  StaticMesh->GetBounds(LocalMin, LocalMax);
  // The box starts inside out, so the first corner replaces both limits.
  FVector BoundsMin(MAX_flt);
  FVector BoundsMax(-MAX_flt);
  for (int32 Corner = 0; Corner < 8; ++Corner)
  {
    // The three low bits of Corner choose the upper limit on X, Y and Z: 5 takes upper X, lower Y
    // and upper Z. Rotation can make any corner the outermost, so all eight are transformed.
    const FVector Local((Corner & 1) ? LocalMax.X : LocalMin.X, (Corner & 2) ? LocalMax.Y : LocalMin.Y,
                        (Corner & 4) ? LocalMax.Z : LocalMin.Z);
    Grow(BoundsMin, BoundsMax, ToWorld.TransformPosition(Local));
  }
  if (!Overlaps(BoundsMin, BoundsMax))
  {
    return false;
  }

  const FStaticMeshLODResources& LOD = StaticMesh->RenderData.LODResources[0];
  // The sweep runs in world space because the mesh's rotation or scale would tilt or distort the
  // capsule in local space. Transforming the vertices once also serves the triangles that share
  // them.
  TArray<FVector> Positions;
  Positions.Reserve(LOD.Positions.Num());
  for (const FVector& Position : LOD.Positions)
  {
    Positions.Add(ToWorld.TransformPosition(Position));
  }
  const FVector Delta = End - Start;
  const FVector Direction = Delta.GetSafeNormal();
  // The core ends one radius short of the capsule's tips: half height 90 and radius 30 leave 60
  // either way from the centre.
  const FVector Axis(0.0f, 0.0f, Shape.HalfHeight - Shape.Radius);
  FHitResult Best;
  const int32 NumTriangles = LOD.GetNumTriangles();
  for (int32 Face = 0; Face < NumTriangles; ++Face)
  {
    const FVector& A = Positions[LOD.IndexBuffer.GetIndex(Face * 3)];
    const FVector& B = Positions[LOD.IndexBuffer.GetIndex(Face * 3 + 1)];
    const FVector& C = Positions[LOD.IndexBuffer.GetIndex(Face * 3 + 2)];
    FVector TriangleMin = A;
    FVector TriangleMax = A;
    Grow(TriangleMin, TriangleMax, B);
    Grow(TriangleMin, TriangleMax, C);
    const FVector FaceNormal = FVector::CrossProduct(B - A, C - A).GetSafeNormal();
    // A triangle without area has no normal to tell the capsule which side it is on, so it is
    // skipped.
    if (!Overlaps(TriangleMin, TriangleMax) || FaceNormal.IsZero())
    {
      continue;
    }
    FHitResult Hit;
    if (SweepCapsuleTriangle(Start, Delta, Axis, Shape.Radius, A, B, C, FaceNormal, Hit))
    {
      Hit.bBlockingHit = true;
      Hit.FaceIndex = Face;
      if (IsPreferredSweepHit(Hit, Best, Direction))
      {
        Best = Hit;
      }
    }
  }
  if (!Best.bBlockingHit)
  {
    return false;
  }
  OutHit = Best;
  OutHit.TraceStart = Start;
  OutHit.TraceEnd = End;
  // This is the capsule's centre where it stops, not the contact point. An overlap at the start
  // has Time 0, so the location is Start and the distance 0.
  OutHit.Location = Start + Delta * Best.Time;
  OutHit.Distance = Delta.Size() * Best.Time;
  OutHit.Actor = GetOwner();
  OutHit.Component = const_cast<UStaticMeshComponent*>(this);
  return true;
}

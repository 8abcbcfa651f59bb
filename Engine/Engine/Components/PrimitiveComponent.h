// UPrimitiveComponent: a scene component with geometry: it can be drawn, carries materials and
// answers traces and sweeps. The bounds, the line test and the sweep are the subclass's.
#pragma once

#include "Components/SceneComponent.h"

class UMaterialInterface;

class UPrimitiveComponent : public USceneComponent
{
  GENERATED_BODY(UPrimitiveComponent, USceneComponent)

public:
  UPrimitiveComponent() = default;

  bool bOnlyOwnerSee = false;
  bool bOwnerNoSee = false;
  bool CastShadow = true;
  bool bCastDynamicShadow = true;
  bool bCastStaticShadow = true;
  /** Blocks traces (the visibility channel and the others alike). */
  bool bBlockTraces = true;

  void SetOnlyOwnerSee(bool bNew) { bOnlyOwnerSee = bNew; }
  void SetCastShadow(bool bNew) { CastShadow = bNew; }

  virtual int32 GetNumMaterials() const { return 0; }
  virtual UMaterialInterface* GetMaterial(int32 ElementIndex) const;
  virtual void SetMaterial(int32 ElementIndex, UMaterialInterface* Material);

  /** The nearest hit of the segment Start..End on the component's geometry, in world space. The
   *  simple test uses the bounding box; the complex one the triangles (and sets the face index). */
  virtual bool LineTraceComponent(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                  bool bTraceComplex) const;
  /** The first blocking contact of an upright capsule moved from Start to End (its centre) with
   *  the component's triangles, in world space. Geometry the capsule already overlaps at Start
   *  blocks with bStartPenetrating unless the move leads out of it. */
  virtual bool SweepComponent(FHitResult& OutHit, const FVector& Start, const FVector& End,
                              const FCollisionShape& Shape) const;
};

// UStaticMeshComponent: draws a static mesh with one material per slot; a slot without an
// override shows the mesh's own material.
#pragma once

#include "Components/PrimitiveComponent.h"

class UStaticMesh;

class UStaticMeshComponent : public UPrimitiveComponent
{
  GENERATED_BODY(UStaticMeshComponent, UPrimitiveComponent)

public:
  UStaticMeshComponent() = default;

  UStaticMesh* StaticMesh = nullptr;
  /** Per-slot overrides of the mesh's materials; null keeps the mesh's. */
  TArray<UMaterialInterface*> OverrideMaterials;
  /** The level of detail the renderer drew last frame (0 until a renderer sets it). Traces and
   *  face indices always use level 0, whatever was drawn. */
  int32 PreviousLODLevel = 0;

  bool SetStaticMesh(UStaticMesh* NewMesh);
  UStaticMesh* GetStaticMesh() const { return StaticMesh; }

  int32 GetNumMaterials() const override;
  UMaterialInterface* GetMaterial(int32 ElementIndex) const override;
  void SetMaterial(int32 ElementIndex, UMaterialInterface* Material) override;

  bool LineTraceComponent(FHitResult& OutHit, const FVector& Start, const FVector& End,
                          bool bTraceComplex) const override;
  /** Against LOD 0's triangles (both sides of each block), like the complex trace. */
  bool SweepComponent(FHitResult& OutHit, const FVector& Start, const FVector& End,
                      const FCollisionShape& Shape) const override;
};

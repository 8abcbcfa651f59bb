/*
 * Supplies the defaults of a primitive without geometry: it has no material and neither traces nor
 * sweeps hit it.
 */
#include "Components/PrimitiveComponent.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UPrimitiveComponent, "/Script/Engine", CLASS_None) {}

UMaterialInterface* UPrimitiveComponent::GetMaterial(int32) const
{
  return nullptr;
}

void UPrimitiveComponent::SetMaterial(int32, UMaterialInterface*) {}

// OutHit is left untouched, so callers must test the result first.
bool UPrimitiveComponent::LineTraceComponent(FHitResult&, const FVector&, const FVector&, bool) const
{
  return false;
}

bool UPrimitiveComponent::SweepComponent(FHitResult&, const FVector&, const FVector&, const FCollisionShape&) const
{
  return false;
}

/*
 * Sets the capsule's size within valid limits.
 */
#include "Components/CapsuleComponent.h"

#include "Math/MathUtility.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UCapsuleComponent, "/Script/Engine", CLASS_None) {}

void UCapsuleComponent::InitCapsuleSize(float InRadius, float InHalfHeight)
{
  CapsuleRadius = FMath::Max(0.0f, InRadius);
  // The half height includes the round cap: radius 30 with half height 10 becomes 30 and 30.
  CapsuleHalfHeight = FMath::Max(CapsuleRadius, InHalfHeight);
}

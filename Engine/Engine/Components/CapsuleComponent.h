// UCapsuleComponent: the collision capsule at the root of a character.
#pragma once

#include "Components/PrimitiveComponent.h"

class UCapsuleComponent : public UPrimitiveComponent
{
  GENERATED_BODY(UCapsuleComponent, UPrimitiveComponent)

public:
  UCapsuleComponent() = default;

  float CapsuleRadius = 22.0f;
  float CapsuleHalfHeight = 44.0f;

  void InitCapsuleSize(float InRadius, float InHalfHeight);
  float GetScaledCapsuleRadius() const { return CapsuleRadius; }
  float GetScaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }
};

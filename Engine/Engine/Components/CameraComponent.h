// UCameraComponent: a view point; with bUsePawnControlRotation it looks along the owning pawn's
// control rotation.
#pragma once

#include "Components/SceneComponent.h"

class UCameraComponent : public USceneComponent
{
  GENERATED_BODY(UCameraComponent, USceneComponent)

public:
  UCameraComponent() = default;

  /** Horizontal field of view in degrees. */
  float FieldOfView = 90.0f;
  bool bUsePawnControlRotation = false;

  /** The camera's location and rotation this frame. */
  void GetCameraView(FVector& OutLocation, FRotator& OutRotation) const;
};

// UCharacterMovementComponent: moves its character each tick from the pawn's movement input:
// walking at MaxWalkSpeed (on the level's meshes when there is ground below, at the current
// height otherwise), falling under gravity after a jump, flying and swimming at their speeds.
// Collision is simple: the ground is found with a downward trace; walls are not tested.
#pragma once

#include "Components/ActorComponent.h"
#include "Math/Vector.h"

class ACharacter;

class UCharacterMovementComponent : public UActorComponent
{
  GENERATED_BODY(UCharacterMovementComponent, UActorComponent)

public:
  UCharacterMovementComponent();

  float MaxWalkSpeed = 600.0f;
  float MaxFlySpeed = 600.0f;
  float MaxSwimSpeed = 300.0f;
  float JumpZVelocity = 420.0f;
  /** Acceleration of a fall (cm/s^2, negative: down). */
  float GravityZ = -980.0f;
  /** Highest step the walk follows up or down to ground. */
  float MaxStepHeight = 45.0f;

  EMovementMode MovementMode = MOVE_Walking;
  FVector Velocity = FVector::ZeroVector;

  void SetMovementMode(EMovementMode NewMode) { MovementMode = NewMode; }
  bool IsFalling() const { return MovementMode == MOVE_Falling; }
  bool IsMovingOnGround() const { return MovementMode == MOVE_Walking; }
  bool IsFlying() const { return MovementMode == MOVE_Flying; }
  bool IsSwimming() const { return MovementMode == MOVE_Swimming; }
  /** The speed limit of the current mode. */
  float GetMaxSpeed() const;

  void TickComponent(float DeltaTime) override;

private:
  ACharacter* GetCharacterOwner() const;
  /** Height of the ground under Location within Reach below the capsule's bottom, if any. */
  bool FindFloor(const ACharacter* Character, const FVector& Location, float Reach, float& OutFloorZ) const;

  /** Where a jump started without ground under it: the fall lands back at this height. */
  float JumpStartZ = 0.0f;
};

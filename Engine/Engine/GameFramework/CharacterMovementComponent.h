// UCharacterMovementComponent: moves its character each tick from the pawn's movement input by
// sweeping the character's capsule through the level's meshes. Walking follows the floor under
// gravity, climbs steps up to MaxStepHeight, walks up and down walkable slopes and slides along
// walls and furniture; a walk off an edge falls and lands. Flying and swimming move in all three
// directions at their speeds and slide along what they meet. Where nothing at all lies below the
// character (an empty world, outside a building's floor) the walk keeps its height.
#pragma once

#include "Components/ActorComponent.h"
#include "Engine/EngineTypes.h"
#include "Math/Vector.h"

class ACharacter;
class UCapsuleComponent;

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
  /** The fastest fall. */
  float TerminalVelocity = 4000.0f;
  /** Highest step the walk climbs or follows down. */
  float MaxStepHeight = 45.0f;
  /** Smallest Z of a surface normal the character can stand on (slopes up to about 45 degrees). */
  float WalkableFloorZ = 0.71f;

  EMovementMode MovementMode = MOVE_Walking;
  FVector Velocity = FVector::ZeroVector;

  void SetMovementMode(EMovementMode NewMode);
  bool IsFalling() const { return MovementMode == MOVE_Falling; }
  bool IsMovingOnGround() const { return MovementMode == MOVE_Walking; }
  bool IsFlying() const { return MovementMode == MOVE_Flying; }
  bool IsSwimming() const { return MovementMode == MOVE_Swimming; }
  /** The speed limit of the current mode. */
  float GetMaxSpeed() const;

  void TickComponent(float DeltaTime) override;

private:
  /** What stands under the character. */
  struct FFloorResult
  {
    bool bWalkableFloor = false;
    /** Gap between the capsule's bottom and the floor. */
    float FloorDist = 0.0f;
    FHitResult Hit;
  };

  ACharacter* GetCharacterOwner() const;
  UCapsuleComponent* GetCapsule() const;
  FCollisionShape GetShape() const;

  void PhysWalking(float DeltaTime, const FVector& Input);
  void PhysFalling(float DeltaTime, const FVector& Input);
  void PhysFlying(float DeltaTime, const FVector& Input);

  /** Sweeps the capsule by Delta and moves it as far as it is free; the hit that stopped it. A
   *  start inside geometry is first resolved by pushing the capsule out. */
  bool SafeMove(const FVector& Delta, FHitResult& OutHit);
  /** Pushes the capsule out of what it overlaps; false when no free place is found. */
  bool ResolvePenetration(const FHitResult& Hit);
  /** Moves the rest of Delta (the fraction Time of it) along the surface that was hit, and once
   *  more along a second one (a corner). */
  void SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal, FHitResult& Hit);
  /** The slide's normal: while walking, walls push only sideways and nothing pushes down. */
  FVector SlideNormal(const FVector& Normal) const;
  /** Up, over, down: climbs onto a step ahead; the character stays where it was when it fails. */
  bool StepUp(const FVector& Delta, const FHitResult& BlockingHit);

  bool IsWalkable(const FHitResult& Hit) const;
  /** The hit lies under the capsule, not just at its rim. */
  bool IsWithinEdgeTolerance(const FVector& CapsuleLocation, const FVector& ImpactPoint) const;
  /** Looks for a floor within Reach below the capsule's bottom. */
  void FindFloor(float Reach, FFloorResult& OutFloor) const;
  /** Keeps the capsule a small gap above a floor found below it. */
  void AdjustFloorHeight(const FFloorResult& Floor);
  /** Whether anything at all lies straight below the character. */
  bool HasGeometryBelow() const;
  /** The walk's move along a sloped floor (keeping its horizontal speed). */
  FVector GroundDelta(const FVector& Delta, const FFloorResult& Floor) const;

  /** Where a jump started without anything below it: the fall lands back at this height. */
  float VoidJumpZ = 0.0f;
  bool bJumpedOverVoid = false;
};

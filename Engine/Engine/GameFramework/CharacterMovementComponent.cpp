/*
 * Turns the pawn's input into swept capsule moves, once a tick. TickComponent limits the input,
 * frees the capsule from overlaps, starts a pending jump and hands over to the Phys function of
 * the current MovementMode. Those functions set Velocity and move through SafeMove, then use the
 * hit it reports to step up, slide or land. MovementMode and Velocity.Z carry over between ticks,
 * so a fall goes on until a landing changes the mode. The helpers use the character, capsule and
 * world on the strength of TickComponent's checks.
 */
#include "GameFramework/CharacterMovementComponent.h"

#include "Components/CapsuleComponent.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "Math/MathUtility.h"
#include "UObject/Casts.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UCharacterMovementComponent, "/Script/Engine", CLASS_None) {}

namespace
{
/** The walk keeps the capsule's bottom between these gaps above the floor, so that moving along
 *  the floor does not touch it. */
constexpr float MinFloorDist = 1.0f;
constexpr float MaxFloorDist = 2.4f;
// Lies inside the band rather than at its edge, so a corrected height does not call for another
// correction at once.
constexpr float TargetFloorDist = 1.5f;
/** How far off the capsule's axis a floor contact may lie and still carry the character. */
constexpr float EdgeTolerance = 0.15f;
/** How far below the character a sweep looks for anything at all. */
constexpr float GeometryBelowReach = 100000.0f;
}  // namespace

UCharacterMovementComponent::UCharacterMovementComponent()
{
  PrimaryComponentTick.bCanEverTick = true;
}

ACharacter* UCharacterMovementComponent::GetCharacterOwner() const
{
  return Cast<ACharacter>(GetOwner());
}

UCapsuleComponent* UCharacterMovementComponent::GetCapsule() const
{
  const ACharacter* Character = GetCharacterOwner();
  return Character ? Character->GetCapsuleComponent() : nullptr;
}

FCollisionShape UCharacterMovementComponent::GetShape() const
{
  // The capsule must exist here; TickComponent returns early when it does not.
  const UCapsuleComponent* Capsule = GetCapsule();
  return FCollisionShape::MakeCapsule(Capsule->GetScaledCapsuleRadius(), Capsule->GetScaledCapsuleHalfHeight());
}

void UCharacterMovementComponent::SetMovementMode(EMovementMode NewMode)
{
  // Vertical speed survives a change to falling alone. A jump therefore sets Velocity.Z after the
  // mode change, and landing clears it here together with the void jump.
  if (NewMode != MOVE_Falling)
  {
    Velocity.Z = 0.0f;
    bJumpedOverVoid = false;
  }
  MovementMode = NewMode;
}

float UCharacterMovementComponent::GetMaxSpeed() const
{
  switch (MovementMode)
  {
  case MOVE_Walking:
  case MOVE_Falling:
    return MaxWalkSpeed;
  case MOVE_Flying:
    return MaxFlySpeed;
  case MOVE_Swimming:
    return MaxSwimSpeed;
  default:
    return 0.0f;
  }
}

bool UCharacterMovementComponent::IsWalkable(const FHitResult& Hit) const
{
  // The normal's Z is the cosine of the slope: with the default limit of 0.71, a 40 degree slope
  // (0.77) carries the character and a 50 degree one (0.64) does not.
  return Hit.bBlockingHit && Hit.ImpactNormal.Z >= WalkableFloorZ;
}

bool UCharacterMovementComponent::IsWithinEdgeTolerance(const FVector& CapsuleLocation, const FVector& ImpactPoint) const
{
  // For a radius of 34 the reach is 33.85, so a contact 33.9 off the axis counts as touching the
  // rim. The Max keeps a very thin capsule from getting a negative reach, whose square would be
  // positive.
  const float Reach = FMath::Max(0.0f, GetShape().Radius - EdgeTolerance);
  return (ImpactPoint - CapsuleLocation).SizeSquared2D() <= Reach * Reach;
}

bool UCharacterMovementComponent::SafeMove(const FVector& Delta, FHitResult& OutHit)
{
  OutHit = FHitResult();
  ACharacter* Character = GetCharacterOwner();
  const UWorld* World = GetWorld();
  // A negligible move returns false with an empty hit, just as an unobstructed one does.
  if (Delta.IsNearlyZero(1e-6f) || !World)
  {
    return false;
  }
  const FCollisionQueryParams Params(false, Character);
  FVector Start = Character->GetActorLocation();
  World->SweepSingleByChannel(OutHit, Start, Start + Delta, ECC_Pawn, GetShape(), Params);
  if (OutHit.bStartPenetrating)
  {
    if (!ResolvePenetration(OutHit))
    {
      return true;
    }
    // ResolvePenetration has moved the character, so the start is read again and the sweep
    // repeated from there. If that is still blocked at its start, the result is true and Delta is
    // not applied.
    Start = Character->GetActorLocation();
    World->SweepSingleByChannel(OutHit, Start, Start + Delta, ECC_Pawn, GetShape(), Params);
    if (OutHit.bStartPenetrating)
    {
      return true;
    }
  }
  Character->SetActorLocation(OutHit.bBlockingHit ? OutHit.Location : Start + Delta);
  return OutHit.bBlockingHit;
}

bool UCharacterMovementComponent::ResolvePenetration(const FHitResult& Hit)
{
  ACharacter* Character = GetCharacterOwner();
  const UWorld* World = GetWorld();
  const FCollisionQueryParams Params(false, Character);
  // Each push frees the capsule from the deepest overlap; a few cover a corner of two surfaces.
  FVector Proposed = Character->GetActorLocation();
  FHitResult Overlap = Hit;
  for (int32 Attempt = 0; Attempt < 4; ++Attempt)
  {
    // The extra 0.75 leaves a gap after the push: a depth of 2 moves the capsule 2.75. Pushes add
    // up in Proposed, and the character itself moves only once a zero-length sweep there is free,
    // so failure leaves it in place.
    Proposed += Overlap.Normal * (Overlap.PenetrationDepth + TargetFloorDist * 0.5f);
    if (!World->SweepSingleByChannel(Overlap, Proposed, Proposed, ECC_Pawn, GetShape(), Params))
    {
      Character->SetActorLocation(Proposed);
      return true;
    }
  }
  return false;
}

FVector UCharacterMovementComponent::SlideNormal(const FVector& Normal) const
{
  if (MovementMode == MOVE_Walking && (Normal.Z < 0.0f || Normal.Z < WalkableFloorZ))
  {
    // A steep normal such as (0.8, 0, 0.6) becomes (1, 0, 0), so a walk cannot slide up it. A flat
    // ceiling has no sideways part and gives zero, which ends the slide in SlideAlongSurface.
    return FVector(Normal.X, Normal.Y, 0.0f).GetSafeNormal();
  }
  return Normal;
}

void UCharacterMovementComponent::SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal,
                                                    FHitResult& Hit)
{
  // Callers pass Hit.Normal together with Hit, and SafeMove overwrites Hit, so the normal is taken
  // into a local before any move.
  const FVector FirstNormal = SlideNormal(Normal);
  if (FirstNormal.IsZero())
  {
    return;
  }
  // Takes out the part of the move that goes into the surface. Delta (10, 10, 0) against normal
  // (-1, 0, 0) with half the time left gives (0, 5, 0).
  FVector SlideDelta = (Delta - FirstNormal * (Delta | FirstNormal)) * Time;
  if ((SlideDelta | Delta) <= 0.0f || !SafeMove(SlideDelta, Hit))
  {
    return;
  }
  // A second surface: along the crease of the two in a corner, along the second one otherwise.
  const FVector SecondNormal = SlideNormal(Hit.Normal);
  const FVector Remaining = SlideDelta * (1.0f - Hit.Time);
  FVector NewDelta;
  // Surfaces meeting at a right angle or sharper leave just their crease to follow. For two
  // upright walls it is vertical, so a horizontal walk has nothing left and stops in the corner.
  if ((FirstNormal | SecondNormal) <= 0.0f)
  {
    const FVector Crease = FVector::CrossProduct(FirstNormal, SecondNormal).GetSafeNormal();
    NewDelta = Crease * (Remaining | Crease);
  }
  else
  {
    NewDelta = Remaining - SecondNormal * (Remaining | SecondNormal);
  }
  if (MovementMode == MOVE_Walking)
  {
    NewDelta.Z = 0.0f;
  }
  // Refuses a second slide that would turn the character back against its intended move, which
  // could make it jitter in a corner.
  if ((NewDelta | Delta) > 0.0f)
  {
    SafeMove(NewDelta, Hit);
  }
}

bool UCharacterMovementComponent::StepUp(const FVector& Delta, const FHitResult& BlockingHit)
{
  ACharacter* Character = GetCharacterOwner();
  const FVector Old = Character->GetActorLocation();
  const float Bottom = Old.Z - GetShape().HalfHeight;
  // Measured from the capsule's bottom, not from the floor: with a gap of 1.5, a step 40 above the
  // floor counts as 38.5. A contact below the bottom is negative and is no step.
  const float StepHeight = BlockingHit.ImpactPoint.Z - Bottom;
  if (StepHeight > MaxStepHeight || StepHeight < 0.0f || Delta.IsNearlyZero())
  {
    return false;
  }
  FHitResult Hit;
  SafeMove(FVector(0.0f, 0.0f, MaxStepHeight), Hit);
  const FVector Raised = Character->GetActorLocation();
  SafeMove(Delta, Hit);
  const FVector Over = Character->GetActorLocation();
  // The raised capsule made no real progress, so the obstacle is too tall or the way is blocked;
  // the rise is undone.
  if ((Over - Raised).SizeSquared2D() < KINDA_SMALL_NUMBER)
  {
    Character->SetActorLocation(Old);
    return false;
  }
  // Goes down by the rise actually achieved, which a low ceiling may have cut short, plus
  // MaxFloorDist. After a rise of 20 it searches 22.4 down. Meeting nothing leaves Hit
  // non-blocking, and the test below then restores the old position.
  SafeMove(FVector(0.0f, 0.0f, -(Raised.Z - Old.Z) - MaxFloorDist), Hit);
  const FVector Landed = Character->GetActorLocation();
  // The step is measured where the capsule stands on it, not by how far the capsule rose: a
  // capsule resting on the edge of a higher step rises less than the step is high.
  if (!IsWalkable(Hit) || !IsWithinEdgeTolerance(Landed, Hit.ImpactPoint) || Hit.ImpactPoint.Z - Bottom > MaxStepHeight)
  {
    Character->SetActorLocation(Old);
    return false;
  }
  return true;
}

void UCharacterMovementComponent::FindFloor(float Reach, FFloorResult& OutFloor) const
{
  OutFloor = FFloorResult();
  const ACharacter* Character = GetCharacterOwner();
  const UWorld* World = GetWorld();
  const FVector Start = Character->GetActorLocation();
  FHitResult Hit;
  if (!World->SweepSingleByChannel(Hit, Start, Start - FVector(0.0f, 0.0f, Reach), ECC_Pawn, GetShape(),
                                   FCollisionQueryParams(false, Character)) ||
      Hit.bStartPenetrating)
  {
    // The result stays at its defaults, so a start inside geometry counts as no walkable floor,
    // like an empty sweep.
    return;
  }
  OutFloor.Hit = Hit;
  OutFloor.FloorDist = Hit.Distance;
  OutFloor.bWalkableFloor = IsWalkable(Hit) && IsWithinEdgeTolerance(Start, Hit.ImpactPoint);
}

void UCharacterMovementComponent::AdjustFloorHeight(const FFloorResult& Floor)
{
  if (Floor.FloorDist < MinFloorDist || Floor.FloorDist > MaxFloorDist)
  {
    FHitResult Hit;
    // A gap of 20 moves the capsule down 18.5, which is how the walk follows steps downwards; a
    // gap of 0.5 lifts it by 1.
    SafeMove(FVector(0.0f, 0.0f, TargetFloorDist - Floor.FloorDist), Hit);
  }
}

bool UCharacterMovementComponent::HasGeometryBelow() const
{
  const ACharacter* Character = GetCharacterOwner();
  const FVector Start = Character->GetActorLocation();
  FHitResult Hit;
  return GetWorld()->SweepSingleByChannel(Hit, Start, Start - FVector(0.0f, 0.0f, GeometryBelowReach), ECC_Pawn,
                                          GetShape(), FCollisionQueryParams(false, Character));
}

FVector UCharacterMovementComponent::GroundDelta(const FVector& Delta, const FFloorResult& Floor) const
{
  const FVector& Normal = Floor.Hit.ImpactNormal;
  if (!Floor.bWalkableFloor || Normal.Z >= 1.0f - KINDA_SMALL_NUMBER || Normal.Z <= 0.0f)
  {
    return Delta;
  }
  // Picks the Z that makes the move perpendicular to the normal. For normal (-0.6, 0, 0.8) and
  // Delta (8, 0, 0) it is 6, so the character climbs without losing horizontal distance. The guard
  // above rules out a division by zero.
  return FVector(Delta.X, Delta.Y, -(Normal.X * Delta.X + Normal.Y * Delta.Y) / Normal.Z);
}

void UCharacterMovementComponent::PhysWalking(float DeltaTime, const FVector& Input)
{
  const float FloorReach = MaxStepHeight + MaxFloorDist;
  FFloorResult Floor;
  FindFloor(FloorReach, Floor);
  // Steep ground or a drop starts a fall within this same tick. With nothing below at all, the
  // walk goes on at its present height.
  if (!Floor.bWalkableFloor && HasGeometryBelow())
  {
    SetMovementMode(MOVE_Falling);
    PhysFalling(DeltaTime, Input);
    return;
  }

  Velocity = FVector(Input.X, Input.Y, 0.0f) * MaxWalkSpeed;
  const FVector Delta = Velocity * DeltaTime;
  FHitResult Hit;
  if (!Delta.IsNearlyZero(1e-6f) && SafeMove(GroundDelta(Delta, Floor), Hit))
  {
    float Remaining = 1.0f - Hit.Time;
    if (IsWalkable(Hit) && Hit.Time > 0.0f)
    {
      // A walkable slope ahead: go on up it.
      FFloorResult Ramp;
      Ramp.bWalkableFloor = true;
      Ramp.Hit = Hit;
      const FVector RampDelta = GroundDelta(Delta * Remaining, Ramp);
      if (SafeMove(RampDelta, Hit))
      {
        // What is left shrinks by the share used on the ramp: 0.6 left and a hit halfway along
        // leaves 0.3 for the step or slide below.
        Remaining *= 1.0f - Hit.Time;
      }
      else
      {
        Remaining = 0.0f;
      }
    }
    // Stepping up is tried before sliding, as a slide would turn the character along a low step it
    // could climb.
    if (Remaining > 0.0f && Hit.bBlockingHit && !StepUp(Delta * Remaining, Hit))
    {
      SlideAlongSurface(Delta, Remaining, Hit.Normal, Hit);
    }
  }

  // The move may have crossed an edge or a step, so the floor found earlier no longer holds.
  FindFloor(FloorReach, Floor);
  if (Floor.bWalkableFloor)
  {
    AdjustFloorHeight(Floor);
  }
  else if (HasGeometryBelow())
  {
    SetMovementMode(MOVE_Falling);
  }
}

void UCharacterMovementComponent::PhysFalling(float DeltaTime, const FVector& Input)
{
  ACharacter* Character = GetCharacterOwner();
  const float OldVelocityZ = Velocity.Z;
  Velocity.X = Input.X * MaxWalkSpeed;
  Velocity.Y = Input.Y * MaxWalkSpeed;
  Velocity.Z = FMath::Max(Velocity.Z + GravityZ * DeltaTime, -TerminalVelocity);
  // The height change uses the mean of the old and new speed, which is exact under constant
  // gravity: from rest, 0.1 s at -980 gives a speed of -98 and a drop of 4.9.
  const FVector Delta(Velocity.X * DeltaTime, Velocity.Y * DeltaTime, 0.5f * (OldVelocityZ + Velocity.Z) * DeltaTime);

  auto IsLandingSpot = [this, Character](const FHitResult& Hit)
  {
    // The location is read at each call, so a contact found by the slide is judged from where the
    // slide ended.
    return IsWalkable(Hit) && Hit.Normal.Z > 0.0f && IsWithinEdgeTolerance(Character->GetActorLocation(), Hit.ImpactPoint);
  };
  FHitResult Hit;
  if (SafeMove(Delta, Hit))
  {
    if (!IsLandingSpot(Hit))
    {
      // Hitting a ceiling ends the rise, so the character starts to drop instead of pressing
      // against it until gravity has used up the jump speed.
      if (Hit.Normal.Z < 0.0f && Velocity.Z > 0.0f)
      {
        Velocity.Z = 0.0f;
      }
      SlideAlongSurface(Delta, 1.0f - Hit.Time, Hit.Normal, Hit);
    }
    // Hit is now either the first contact or whatever the slide ran into; a slide that met nothing
    // has cleared it, and the fall goes on.
    if (Hit.bBlockingHit && IsLandingSpot(Hit))
    {
      SetMovementMode(MOVE_Walking);
      FFloorResult Floor;
      FindFloor(MaxStepHeight + MaxFloorDist, Floor);
      if (Floor.bWalkableFloor)
      {
        AdjustFloorHeight(Floor);
      }
      return;
    }
  }
  // Ends a jump made over nothing once it has come back down to its starting height. The long
  // sweep comes last, so it runs only when the cheaper tests have passed.
  if (bJumpedOverVoid && Velocity.Z <= 0.0f && Character->GetActorLocation().Z <= VoidJumpZ && !HasGeometryBelow())
  {
    const FVector Location = Character->GetActorLocation();
    Character->SetActorLocation(FVector(Location.X, Location.Y, VoidJumpZ));
    SetMovementMode(MOVE_Walking);
  }
}

void UCharacterMovementComponent::PhysFlying(float DeltaTime, const FVector& Input)
{
  // GetMaxSpeed depends on the mode, which lets this one routine serve both flying and swimming.
  Velocity = Input * GetMaxSpeed();
  const FVector Delta = Velocity * DeltaTime;
  FHitResult Hit;
  if (SafeMove(Delta, Hit))
  {
    SlideAlongSurface(Delta, 1.0f - Hit.Time, Hit.Normal, Hit);
  }
}

void UCharacterMovementComponent::TickComponent(float DeltaTime)
{
  Super::TickComponent(DeltaTime);
  ACharacter* Character = GetCharacterOwner();
  if (!Character || !GetCapsule() || !GetWorld() || DeltaTime <= 0.0f)
  {
    return;
  }
  FVector Input = Character->ConsumeMovementInputVector();
  // Diagonal input such as (1, 1, 0) would otherwise move about 1.41 times too fast. Shorter input
  // keeps its length and gives a slower move.
  if (Input.SizeSquared() > 1.0f)
  {
    Input = Input.GetSafeNormal();
  }

  // A character placed inside geometry (spawned into a floor) is pushed out first.
  const FVector Location = Character->GetActorLocation();
  FHitResult Overlap;
  if (GetWorld()->SweepSingleByChannel(Overlap, Location, Location, ECC_Pawn, GetShape(),
                                       FCollisionQueryParams(false, Character)))
  {
    ResolvePenetration(Overlap);
  }

  // A press made in the air stays pending and starts a jump after landing, unless StopJumping
  // clears it first.
  if (MovementMode == MOVE_Walking && Character->bPressedJump)
  {
    // One jump a press: holding the key does not jump again on landing.
    Character->bPressedJump = false;
    bJumpedOverVoid = !HasGeometryBelow();
    VoidJumpZ = Character->GetActorLocation().Z;
    SetMovementMode(MOVE_Falling);
    // Must follow the mode change. With the defaults, 420 against gravity of 980 peaks about 90
    // units up after 0.43 s. The switch below already runs this tick as a fall.
    Velocity.Z = JumpZVelocity;
  }

  switch (MovementMode)
  {
  case MOVE_Walking:
    PhysWalking(DeltaTime, Input);
    break;
  case MOVE_Falling:
    PhysFalling(DeltaTime, Input);
    break;
  case MOVE_Flying:
  case MOVE_Swimming:
    PhysFlying(DeltaTime, Input);
    break;
  default:
    break;
  }
}

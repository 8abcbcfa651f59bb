#include "GameFramework/CharacterMovementComponent.h"

#include "Components/CapsuleComponent.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "Math/MathUtility.h"
#include "UObject/Casts.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UCharacterMovementComponent, "/Script/Engine", CLASS_None) {}

UCharacterMovementComponent::UCharacterMovementComponent()
{
  PrimaryComponentTick.bCanEverTick = true;
}

ACharacter* UCharacterMovementComponent::GetCharacterOwner() const
{
  return Cast<ACharacter>(GetOwner());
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

bool UCharacterMovementComponent::FindFloor(const ACharacter* Character, const FVector& Location, float Reach,
                                            float& OutFloorZ) const
{
  const UWorld* World = GetWorld();
  if (!World)
  {
    return false;
  }
  const float HalfHeight = Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
  const FVector Start = Location + FVector(0.0f, 0.0f, MaxStepHeight - HalfHeight);
  const FVector End = Location - FVector(0.0f, 0.0f, HalfHeight + Reach);
  FHitResult Hit;
  if (!World->LineTraceSingleByChannel(Hit, Start, End, ECC_Pawn, FCollisionQueryParams(true, Character)))
  {
    return false;
  }
  OutFloorZ = Hit.Location.Z;
  return true;
}

void UCharacterMovementComponent::TickComponent(float DeltaTime)
{
  Super::TickComponent(DeltaTime);
  ACharacter* Character = GetCharacterOwner();
  if (!Character || !Character->GetCapsuleComponent() || DeltaTime <= 0.0f)
  {
    return;
  }
  FVector Input = Character->ConsumeMovementInputVector();
  if (Input.SizeSquared() > 1.0f)
  {
    Input = Input.GetSafeNormal();
  }
  const float HalfHeight = Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
  FVector Location = Character->GetActorLocation();

  if (MovementMode == MOVE_Walking && Character->bPressedJump)
  {
    float FloorZ = 0.0f;
    JumpStartZ = FindFloor(Character, Location, MaxStepHeight, FloorZ) ? FloorZ + HalfHeight : Location.Z;
    Velocity.Z = JumpZVelocity;
    MovementMode = MOVE_Falling;
  }

  switch (MovementMode)
  {
  case MOVE_Walking:
  {
    Input.Z = 0.0f;
    Velocity = Input * MaxWalkSpeed;
    Location += Velocity * DeltaTime;
    float FloorZ = 0.0f;
    if (FindFloor(Character, Location, MaxStepHeight, FloorZ))
    {
      Location.Z = FloorZ + HalfHeight;
    }
    break;
  }
  case MOVE_Falling:
  {
    const FVector Horizontal = FVector(Input.X, Input.Y, 0.0f) * MaxWalkSpeed;
    Velocity.X = Horizontal.X;
    Velocity.Y = Horizontal.Y;
    Velocity.Z += GravityZ * DeltaTime;
    const FVector Previous = Location;
    Location += Velocity * DeltaTime;
    if (Velocity.Z <= 0.0f)
    {
      float FloorZ = 0.0f;
      const float Drop = FMath::Max(0.0f, Previous.Z - Location.Z);
      float LandZ = JumpStartZ;
      const bool bFloor = FindFloor(Character, FVector(Location.X, Location.Y, Previous.Z), Drop, FloorZ);
      if (bFloor)
      {
        LandZ = FloorZ + HalfHeight;
      }
      if (Location.Z <= LandZ)
      {
        Location.Z = LandZ;
        Velocity.Z = 0.0f;
        MovementMode = MOVE_Walking;
      }
    }
    break;
  }
  case MOVE_Flying:
  case MOVE_Swimming:
    Velocity = Input * GetMaxSpeed();
    Location += Velocity * DeltaTime;
    break;
  default:
    break;
  }
  Character->SetActorLocation(Location);
}

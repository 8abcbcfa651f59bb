/*
 * Builds the character from a capsule root, a mesh attached to it and a movement component, and
 * records jump requests for that component to act on.
 */
#include "GameFramework/Character.h"

#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(ACharacter, "/Script/Engine", CLASS_None) {}

ACharacter::ACharacter()
{
  CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>(TEXT("CollisionCylinder"));
  // The half height includes the rounded ends, so the capsule is 176 units tall.
  CapsuleComponent->InitCapsuleSize(34.0f, 88.0f);
  // The capsule is the character's own body: traces for picking pass through it.
  CapsuleComponent->bBlockTraces = false;
  RootComponent = CapsuleComponent;
  CharacterMovement = CreateDefaultSubobject<UCharacterMovementComponent>(TEXT("CharMoveComp"));
  Mesh = CreateDefaultSubobject<USkeletalMeshComponent>(TEXT("CharacterMesh0"));
  Mesh->SetupAttachment(CapsuleComponent);
}

void ACharacter::Jump()
{
  bPressedJump = true;
}

void ACharacter::StopJumping()
{
  // Withdraws a press not yet acted on; a jump already under way goes on.
  bPressedJump = false;
}

bool ACharacter::CanJump() const
{
  return CharacterMovement && CharacterMovement->IsMovingOnGround();
}

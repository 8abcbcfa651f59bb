// ACharacter: a pawn with a capsule at its root, a (skeletal) mesh and a character movement
// component that walks, falls, flies and swims.
#pragma once

#include "GameFramework/Pawn.h"

class UCapsuleComponent;
class UCharacterMovementComponent;
class USkeletalMeshComponent;

class ACharacter : public APawn
{
  GENERATED_BODY(ACharacter, APawn)

public:
  ACharacter();

  UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }
  USkeletalMeshComponent* GetMesh() const { return Mesh; }
  UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement; }

  /** Asks for a jump: the movement component starts it when the character stands. */
  virtual void Jump();
  virtual void StopJumping();
  bool bPressedJump = false;

  /** Whether the character may start a jump now (it walks on the ground). */
  bool CanJump() const;

private:
  UCapsuleComponent* CapsuleComponent = nullptr;
  USkeletalMeshComponent* Mesh = nullptr;
  UCharacterMovementComponent* CharacterMovement = nullptr;
};

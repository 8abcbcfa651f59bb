// ADemoCharacter: the demo content's player character. It is the game's ANewVRCharacter (camera
// path, recording, snapshots, Escape and the pick) with what the room's own character adds: a
// first-person camera, walking and looking through the project's input mappings, the jump and the
// two speed keys with the on-screen speed indicator.
#pragma once

#include "NewVRCharacter.h"

class UCameraComponent;

UCLASS()
class ADemoCharacter : public ANewVRCharacter
{
  GENERATED_BODY(ADemoCharacter, ANewVRCharacter)

public:
  ADemoCharacter();

  UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
  UCameraComponent* FirstPersonCameraComponent = nullptr;
  /** The movement's own speeds, read at begin play: the speeds at SpeedFactor 1. */
  float BaseSwimSpeed = 0.0f;
  float BaseFlySpeed = 0.0f;
  float BaseWalkSpeed = 0.0f;
  /** The current speed multiplier, on the steps 0.25, 0.5, 1.0, 1.5, 2.0. */
  float SpeedFactor = 1.0f;

  void BeginPlay() override;
  /** The character's own two keys first, then the walking, looking, jump and speed inputs. */
  void SetupPlayerInputComponent(UInputComponent* InInputComponent) override;

  void MoveForward(float Value);
  void MoveRight(float Value);
  void AddSpeed();
  void LowerSpeed();
  /** Sets the movement's maximum speeds from the base speeds and shows the level on the HUD's
   *  speed indicator. */
  void ApplySpeedFactor();
};

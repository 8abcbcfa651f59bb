// APawn: an actor a controller possesses. Movement input accumulates over a frame until its
// movement component consumes it; look input goes to the player controller's control rotation.
#pragma once

#include "GameFramework/Actor.h"

class AController;
class UInputComponent;

class APawn : public AActor
{
  GENERATED_BODY(APawn, AActor)

public:
  APawn();

  /** Height of the eyes above the actor's location (the view point without a camera). */
  float BaseEyeHeight = 64.0f;
  bool bUseControllerRotationPitch = false;
  bool bUseControllerRotationYaw = true;
  bool bUseControllerRotationRoll = false;

  AController* GetController() const { return Controller; }
  FRotator GetControlRotation() const;

  virtual void PossessedBy(AController* NewController);
  virtual void UnPossessed();
  /** Bindings of the player's input on this pawn; called when a player controller possesses it. */
  virtual void SetupPlayerInputComponent(UInputComponent* InInputComponent);

  /** Adds to this frame's movement input (scaled world direction). */
  virtual void AddMovementInput(FVector WorldDirection, float ScaleValue = 1.0f, bool bForce = false);
  FVector GetPendingMovementInputVector() const { return ControlInputVector; }
  /** This frame's movement input, cleared. */
  FVector ConsumeMovementInputVector();

  /** Adds yaw (pitch) degrees to the player controller's rotation input of this frame. */
  virtual void AddControllerYawInput(float Val);
  virtual void AddControllerPitchInput(float Val);
  virtual void AddControllerRollInput(float Val);

  /** Keeps the pawn's rotation on the control rotation (the axes bUseControllerRotation* name). */
  void FaceRotation(FRotator NewControlRotation);

  void Tick(float DeltaSeconds) override;

protected:
  AController* Controller = nullptr;
  FVector ControlInputVector = FVector::ZeroVector;
};

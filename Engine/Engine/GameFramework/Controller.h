// AController: possesses a pawn and keeps the control rotation the pawn looks along.
#pragma once

#include "GameFramework/Actor.h"

class APawn;

class AController : public AActor
{
  GENERATED_BODY(AController, AActor)

public:
  AController() = default;

  /** Takes InPawn over (releasing the pawn possessed before and any controller of InPawn). */
  virtual void Possess(APawn* InPawn);
  virtual void UnPossess();

  APawn* GetPawn() const { return Pawn; }
  FRotator GetControlRotation() const { return ControlRotation; }
  virtual void SetControlRotation(const FRotator& NewRotation) { ControlRotation = NewRotation; }

  void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

protected:
  APawn* Pawn = nullptr;
  FRotator ControlRotation = FRotator::ZeroRotator;
};

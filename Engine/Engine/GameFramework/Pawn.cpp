/*
 * Links a pawn to the controller that possesses it. Movement input sums up in a vector until it is
 * consumed, while look input is passed on to a player controller. Each tick the pawn then turns to
 * follow its controller's rotation.
 */
#include "GameFramework/Pawn.h"

#include "GameFramework/Controller.h"
#include "GameFramework/PlayerController.h"
#include "UObject/Casts.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(APawn, "/Script/Engine", CLASS_None) {}

APawn::APawn()
{
  PrimaryActorTick.bCanEverTick = true;
}

FRotator APawn::GetControlRotation() const
{
  return Controller ? Controller->GetControlRotation() : FRotator::ZeroRotator;
}

void APawn::SetupPlayerInputComponent(UInputComponent*) {}

void APawn::PossessedBy(AController* NewController)
{
  Controller = NewController;
}

void APawn::UnPossessed()
{
  Controller = nullptr;
}

void APawn::AddMovementInput(FVector WorldDirection, float ScaleValue, bool bForce)
{
  if (ScaleValue != 0.0f || bForce)
  {
    // Calls add up without a length limit: (1, 0, 0) and (0, 1, 0) at scale 1 leave (1, 1, 0).
    ControlInputVector += WorldDirection * ScaleValue;
  }
}

FVector APawn::ConsumeMovementInputVector()
{
  const FVector Input = ControlInputVector;
  // Cleared on reading, so the same input is not handed out twice.
  ControlInputVector = FVector::ZeroVector;
  return Input;
}

void APawn::AddControllerYawInput(float Val)
{
  if (Val != 0.0f)
  {
    // With no controller, or one that is not a player controller, the cast gives null and the
    // input is dropped.
    if (APlayerController* PlayerController = Cast<APlayerController>(Controller))
    {
      PlayerController->AddYawInput(Val);
    }
  }
}

void APawn::AddControllerPitchInput(float Val)
{
  if (Val != 0.0f)
  {
    if (APlayerController* PlayerController = Cast<APlayerController>(Controller))
    {
      PlayerController->AddPitchInput(Val);
    }
  }
}

void APawn::AddControllerRollInput(float Val)
{
  if (Val != 0.0f)
  {
    if (APlayerController* PlayerController = Cast<APlayerController>(Controller))
    {
      PlayerController->AddRollInput(Val);
    }
  }
}

void APawn::FaceRotation(FRotator NewControlRotation)
{
  const FRotator Current = GetActorRotation();
  // With the default flags only yaw follows: control pitch 30, yaw 90 turns a level pawn to pitch
  // 0, yaw 90.
  const FRotator Target(bUseControllerRotationPitch ? NewControlRotation.Pitch : Current.Pitch,
                        bUseControllerRotationYaw ? NewControlRotation.Yaw : Current.Yaw,
                        bUseControllerRotationRoll ? NewControlRotation.Roll : Current.Roll);
  if (!Target.Equals(Current))
  {
    SetActorRotation(Target);
  }
}

void APawn::Tick(float DeltaSeconds)
{
  Super::Tick(DeltaSeconds);
  if (Controller)
  {
    FaceRotation(Controller->GetControlRotation());
  }
}

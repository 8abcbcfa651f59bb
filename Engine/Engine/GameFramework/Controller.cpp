/*
 * Links a controller with its pawn: Possess first releases what either side held, then takes over
 * the pawn's rotation as the control rotation before notifying it.
 */
#include "GameFramework/Controller.h"

#include "GameFramework/Pawn.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(AController, "/Script/Engine", CLASS_None) {}

void AController::Possess(APawn* InPawn)
{
  if (InPawn == Pawn)
  {
    return;
  }
  UnPossess();
  if (!InPawn)
  {
    return;
  }
  if (AController* Previous = InPawn->GetController())
  {
    Previous->UnPossess();
  }
  Pawn = InPawn;
  ControlRotation = InPawn->GetActorRotation();
  InPawn->PossessedBy(this);
}

void AController::UnPossess()
{
  if (APawn* Old = Pawn)
  {
    // Cleared before the callback, so a nested UnPossess finds nothing left to release.
    Pawn = nullptr;
    Old->UnPossessed();
  }
}

void AController::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
  Super::EndPlay(EndPlayReason);
}

/*
 * Brings players into a world: Login spawns a controller and its HUD, and StartPlay gives
 * controllers without a pawn one to possess. The class fields choose what is spawned, so they have
 * to be set before those calls.
 */
#include "GameFramework/GameMode.h"

#include "Engine/World.h"
#include "GameFramework/HUD.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(AGameMode, "/Script/Engine", CLASS_None) {}

AGameMode::AGameMode()
{
  SetDefaultClasses();
}

AGameMode::AGameMode(const FObjectInitializer&)
{
  SetDefaultClasses();
}

void AGameMode::SetDefaultClasses()
{
  PlayerControllerClass = APlayerController::StaticClass();
  DefaultPawnClass = APawn::StaticClass();
  HUDClass = AHUD::StaticClass();
}

APlayerController* AGameMode::Login()
{
  UWorld* World = GetWorld();
  // A missing controller class falls back to the base one, while an empty HUD or pawn class means
  // that none is spawned.
  UClass* ControllerClass = *PlayerControllerClass ? *PlayerControllerClass : APlayerController::StaticClass();
  APlayerController* Controller = World->SpawnActor<APlayerController>(ControllerClass);
  if (!Controller)
  {
    return nullptr;
  }
  World->AddController(Controller);
  Controller->InitInputSystem();
  if (*HUDClass)
  {
    if (AHUD* HUD = World->SpawnActor<AHUD>(*HUDClass))
    {
      HUD->PlayerOwner = Controller;
      Controller->MyHUD = HUD;
    }
  }
  return Controller;
}

void AGameMode::RestartPlayer(APlayerController* NewPlayer)
{
  // A player who already has a pawn keeps it, so repeated calls do not replace it.
  if (!NewPlayer || NewPlayer->GetPawn() || !*DefaultPawnClass)
  {
    return;
  }
  if (APawn* Pawn = GetWorld()->SpawnActor<APawn>(*DefaultPawnClass))
  {
    NewPlayer->Possess(Pawn);
  }
}

void AGameMode::StartPlay()
{
  // A copy of the list, so spawning and possessing pawns cannot disturb the loop.
  const TArray<APlayerController*> Controllers = GetWorld()->GetPlayerControllers();
  for (APlayerController* Controller : Controllers)
  {
    RestartPlayer(Controller);
  }
}

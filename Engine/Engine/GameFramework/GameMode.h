// AGameMode: the rules of a level: which controller, pawn and HUD classes the player gets. The
// world spawns it first; it logs the player in (controller, then HUD) and, when play starts,
// spawns the player's pawn and has the controller possess it.
#pragma once

#include "GameFramework/Actor.h"
#include "Templates/SubclassOf.h"

class AHUD;
class APawn;
class APlayerController;

class AGameMode : public AActor
{
  GENERATED_BODY(AGameMode, AActor)

public:
  AGameMode();
  explicit AGameMode(const FObjectInitializer& ObjectInitializer);

  TSubclassOf<APlayerController> PlayerControllerClass;
  TSubclassOf<APawn> DefaultPawnClass;
  TSubclassOf<AHUD> HUDClass;

  /** Spawns the player controller and its HUD. */
  virtual APlayerController* Login();
  /** Spawns the controller's pawn at the player start (the origin here) and possesses it. */
  virtual void RestartPlayer(APlayerController* NewPlayer);
  /** Play starts: every logged-in player gets its pawn. */
  virtual void StartPlay();

private:
  void SetDefaultClasses();
};

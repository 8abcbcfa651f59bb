// UGameplayStatics: the game's helpers to reach the world's players and actors and to travel.
#pragma once

#include "Containers/Array.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"

class AActor;
class ACharacter;
class APawn;
class APlayerController;

class UGameplayStatics : public UObject
{
  GENERATED_BODY(UGameplayStatics, UObject)

public:
  UGameplayStatics() = default;

  /** Opens the level at the start of the next frame (the old world is torn down then).
   *  bAbsolute and Options are accepted for the engine's signature. */
  static void OpenLevel(const UObject* WorldContextObject, FName LevelName, bool bAbsolute = true,
                        FString Options = FString());
  static APlayerController* GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex);
  static APawn* GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex);
  static ACharacter* GetPlayerCharacter(const UObject* WorldContextObject, int32 PlayerIndex);
  /** The world's actors of that class, in iterator order. */
  static void GetAllActorsOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass,
                                  TArray<AActor*>& OutActors);
  static void SetGlobalTimeDilation(const UObject* WorldContextObject, float TimeDilation);
  static float GetGlobalTimeDilation(const UObject* WorldContextObject);
  static FString GetCurrentLevelName(const UObject* WorldContextObject, bool bRemovePrefixString = true);
};

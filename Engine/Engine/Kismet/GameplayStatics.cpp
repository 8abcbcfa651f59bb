/*
 * Gives game code static access to players, actors, time dilation and level travel through any
 * object that belongs to a world. Most calls first resolve that object to its world and return a
 * neutral result when there is none; level travel goes through the global engine instead. The
 * player lookups build on each other, from controller to pawn to character.
 */
#include "Kismet/GameplayStatics.h"

#include "Engine/Engine.h"
#include "Engine/EngineUtils.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "Math/MathUtility.h"
#include "UObject/Casts.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UGameplayStatics, "/Script/Engine", CLASS_None) {}

namespace
{
UWorld* WorldOf(const UObject* WorldContextObject)
{
  return WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
}
}  // namespace

void UGameplayStatics::OpenLevel(const UObject*, FName LevelName, bool, FString)
{
  if (GEngine)
  {
    // Only hands the name to the engine; the context object plays no part, and without an engine
    // the call does nothing.
    GEngine->SetClientTravel(LevelName.ToString());
  }
}

APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex)
{
  const UWorld* World = WorldOf(WorldContextObject);
  // With one player, index 0 is valid while -1 and 1 give null.
  if (!World || PlayerIndex < 0 || PlayerIndex >= World->GetPlayerControllers().Num())
  {
    return nullptr;
  }
  return World->GetPlayerControllers()[PlayerIndex];
}

APawn* UGameplayStatics::GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex)
{
  const APlayerController* Controller = GetPlayerController(WorldContextObject, PlayerIndex);
  return Controller ? Controller->GetPawn() : nullptr;
}

ACharacter* UGameplayStatics::GetPlayerCharacter(const UObject* WorldContextObject, int32 PlayerIndex)
{
  // Null when there is no pawn or the pawn is not a character.
  return Cast<ACharacter>(GetPlayerPawn(WorldContextObject, PlayerIndex));
}

void UGameplayStatics::GetAllActorsOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass,
                                           TArray<AActor*>& OutActors)
{
  // Emptied before the checks, so a missing world or class leaves no earlier results behind.
  OutActors.Reset();
  const UWorld* World = WorldOf(WorldContextObject);
  if (!World || !*ActorClass)
  {
    return;
  }
  for (TActorIterator<AActor> It(World); It; ++It)
  {
    // IsA also accepts actors of derived classes.
    if (It->IsA(*ActorClass))
    {
      OutActors.Add(*It);
    }
  }
}

void UGameplayStatics::SetGlobalTimeDilation(const UObject* WorldContextObject, float TimeDilation)
{
  if (UWorld* World = WorldOf(WorldContextObject))
  {
    // Zero becomes 0.0001, so time slows but does not stop; 50 becomes 20.
    World->TimeDilation = FMath::Clamp(TimeDilation, 0.0001f, 20.0f);
  }
}

float UGameplayStatics::GetGlobalTimeDilation(const UObject* WorldContextObject)
{
  const UWorld* World = WorldOf(WorldContextObject);
  // Without a world this is normal speed, so callers can multiply by it unchecked.
  return World ? World->TimeDilation : 1.0f;
}

FString UGameplayStatics::GetCurrentLevelName(const UObject* WorldContextObject, bool)
{
  const UWorld* World = WorldOf(WorldContextObject);
  return World ? World->GetMapName() : FString();
}

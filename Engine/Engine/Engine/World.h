// UWorld: one running level. It owns the level's actors (they are objects inside its persistent
// level), spawns and destroys actors, ticks them, runs traces against their primitives and knows
// its game mode and player controllers. A world is torn down as a whole by the engine when a
// level travels: every actor ends play, then the world object and everything in it is destroyed.
#pragma once

#include "Containers/Array.h"
#include "Engine/EngineTypes.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "UObject/Class.h"

class AActor;
class AGameMode;
class APlayerController;
class ULevel;
class UGameViewportClient;

struct FActorSpawnParameters
{
  /** The object name; a unique "Class_N" name when none. */
  FName Name;
  AActor* Owner = nullptr;
};

class UWorld : public UObject
{
  GENERATED_BODY(UWorld, UObject)

public:
  UWorld() = default;

  UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }

  ULevel* PersistentLevel = nullptr;
  /** Time dilation applied to the world's delta (1: real speed). */
  float TimeDilation = 1.0f;

  /** A new empty world named after its map ("Map_Office"). */
  static UWorld* CreateWorld(FName MapName);

  FString GetMapName() const { return GetName(); }

  /** Makes an actor of Class (an AActor class) at the transform. An actor spawned while the
   *  world is playing begins play before SpawnActor returns. Null for a class that is not an
   *  actor class or is abstract. */
  AActor* SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& Params = FActorSpawnParameters());
  AActor* SpawnActor(UClass* Class, const FVector* Location = nullptr, const FRotator* Rotation = nullptr,
                     const FActorSpawnParameters& Params = FActorSpawnParameters());
  template <class T>
  T* SpawnActor(UClass* Class = T::StaticClass(), const FVector* Location = nullptr, const FRotator* Rotation = nullptr,
                const FActorSpawnParameters& Params = FActorSpawnParameters())
  {
    if (!Class || !Class->IsChildOf(T::StaticClass()))
    {
      return nullptr;
    }
    return static_cast<T*>(SpawnActor(Class, Location, Rotation, Params));
  }
  template <class T>
  T* SpawnActor(const FActorSpawnParameters& Params)
  {
    return static_cast<T*>(SpawnActor(T::StaticClass(), nullptr, nullptr, Params));
  }

  /** Ends the actor's play and removes it from the level (the object stays until the world is
   *  torn down, so pointers held by others do not dangle; weak pointers see it as gone). */
  bool DestroyActor(AActor* Actor);

  /** Starts play: the game mode's start, then begin play of every actor in iterator order. */
  void BeginPlay();
  bool HasBegunPlay() const { return bBegunPlay; }
  /** Ends play of every actor in iterator order (used by the tear-down). */
  void EndPlay(EEndPlayReason::Type Reason);

  /** One frame: the players' input, then every ticking actor in iterator order, each followed by
   *  its ticking components. */
  void Tick(float DeltaSeconds);

  /** The (dilated) delta of the current frame and the world time since play began. */
  float GetDeltaSeconds() const { return DeltaTimeSeconds; }
  float GetTimeSeconds() const { return TimeSeconds; }
  float GetRealTimeSeconds() const { return RealTimeSeconds; }

  AGameMode* GetAuthGameMode() const { return AuthorityGameMode; }
  void SetGameMode(AGameMode* GameMode) { AuthorityGameMode = GameMode; }
  /** The player controllers in the order they were made. */
  const TArray<APlayerController*>& GetPlayerControllers() const { return PlayerControllers; }
  void AddController(APlayerController* Controller);
  APlayerController* GetFirstPlayerController() const;
  UGameViewportClient* GetGameViewport() const;

  /** The nearest blocking hit of the segment against the world's visible primitives. */
  bool LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End,
                                ECollisionChannel TraceChannel,
                                const FCollisionQueryParams& Params = FCollisionQueryParams()) const;
  /** The first blocking contact of an upright capsule moved from Start to End (its centre) with
   *  the world's blocking primitives, hidden ones included (hiding does not remove collision).
   *  With Start equal to End it tells whether the shape overlaps anything there. */
  bool SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
                            const FCollisionShape& Shape,
                            const FCollisionQueryParams& Params = FCollisionQueryParams()) const;

private:
  friend class AActor;
  void RemoveActor(AActor* Actor);

  AGameMode* AuthorityGameMode = nullptr;
  TArray<APlayerController*> PlayerControllers;
  bool bBegunPlay = false;
  float DeltaTimeSeconds = 0.0f;
  float TimeSeconds = 0.0f;
  float RealTimeSeconds = 0.0f;
};

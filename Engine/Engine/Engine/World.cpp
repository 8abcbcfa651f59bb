/*
 * Runs a level's actors from spawn to destruction and answers line traces and capsule sweeps
 * against their primitives. Actors live in the persistent level's array, which spawning appends to
 * and destruction removes from; play, tick and end-play loops walk copies of it, because the calls
 * they make may change it. CreateWorld must come first, since the other methods use the persistent
 * level without a null check. The begun-play flag decides whether a spawned actor begins play at
 * once or waits for BeginPlay.
 */
#include "Engine/World.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/Engine.h"
#include "Engine/Level.h"
#include "GameFramework/Actor.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/PlayerController.h"
#include "Logging/LogMacros.h"
#include "UObject/Casts.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

DEFINE_LOG_CATEGORY_STATIC(LogWorld, Log, All);
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UWorld, "/Script/Engine", CLASS_None) {}

UWorld* UWorld::CreateWorld(FName MapName)
{
  UPackage* Transient = GetTransientPackage();
  FName Name = MapName;
  // A missing or already used name is replaced by a generated one, so a second world for the same
  // map does not collide with one still in the transient package.
  if (Name == NAME_None || StaticFindObject(UObject::StaticClass(), Transient, *Name.ToString()))
  {
    Name = MakeUniqueObjectName(Transient, UWorld::StaticClass());
  }
  UWorld* World = NewObject<UWorld>(Transient, Name);
  // The level's outer is the world and each actor's outer is the level, which is what ties their
  // names and lifetime to this world.
  World->PersistentLevel = NewObject<ULevel>(World, TEXT("PersistentLevel"));
  return World;
}

AActor* UWorld::SpawnActor(UClass* Class, const FVector* Location, const FRotator* Rotation,
                           const FActorSpawnParameters& Params)
{
  // A null location or rotation stands for zero.
  const FTransform Transform(Rotation ? *Rotation : FRotator::ZeroRotator, Location ? *Location : FVector::ZeroVector);
  return SpawnActor(Class, Transform, Params);
}

AActor* UWorld::SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& Params)
{
  if (!Class || !Class->IsChildOf(AActor::StaticClass()))
  {
    UE_LOG(LogWorld, Warning, TEXT("SpawnActor failed: %s is not an actor class"), Class ? *Class->GetName() : TEXT("None"));
    return nullptr;
  }
  if (Class->HasAnyClassFlags(CLASS_Abstract))
  {
    UE_LOG(LogWorld, Warning, TEXT("SpawnActor failed: class %s is abstract"), *Class->GetName());
    return nullptr;
  }
  FName Name = Params.Name;
  // Names are looked up inside the persistent level because that is the new actor's outer. A clash
  // costs the caller the requested name, not the actor.
  if (Name != NAME_None && StaticFindObject(UObject::StaticClass(), PersistentLevel, *Name.ToString()))
  {
    UE_LOG(LogWorld, Warning, TEXT("SpawnActor: the name %s is taken; a unique name is used"), *Name.ToString());
    Name = NAME_None;
  }
  AActor* Actor = NewObject<AActor>(PersistentLevel, Class, Name);
  // The transform is set before PostInitializeComponents and begin play, so both already see the
  // actor in place. An actor without a root component ignores the transform.
  if (Actor->RootComponent)
  {
    Actor->RootComponent->SetRelativeTransform(Transform);
  }
  PersistentLevel->Actors.Add(Actor);
  Actor->PostInitializeComponents();
  // While the game mode's StartPlay runs this flag is still false, so actors spawned there begin
  // play in the loop of UWorld::BeginPlay instead.
  if (bBegunPlay)
  {
    Actor->DispatchBeginPlay();
  }
  return Actor;
}

bool UWorld::DestroyActor(AActor* Actor)
{
  // Refuses null, an actor already destroyed and an actor of another world.
  if (!Actor || Actor->bActorIsBeingDestroyed || Actor->GetWorld() != this)
  {
    return false;
  }
  // End play runs first, while the actor is still listed in the level and not yet marked as gone.
  Actor->DispatchEndPlay(EEndPlayReason::Destroyed);
  Actor->bActorIsBeingDestroyed = true;
  RemoveActor(Actor);
  // The object itself lives until the world is torn down; weak pointers see it gone now.
  Actor->MarkPendingKill();
  TArray<UObject*> Inner;
  // Objects inside the actor, such as its components, are marked as well, so weak pointers to them
  // also stop resolving.
  GetObjectsWithOuter(Actor, Inner, true);
  for (UObject* Object : Inner)
  {
    Object->MarkPendingKill();
  }
  return true;
}

void UWorld::RemoveActor(AActor* Actor)
{
  PersistentLevel->Actors.Remove(Actor);
  // The world holds raw pointers to controllers and the game mode; clearing them here keeps later
  // ticks and getters from returning a destroyed actor.
  if (APlayerController* Controller = Cast<APlayerController>(Actor))
  {
    PlayerControllers.Remove(Controller);
  }
  if (Actor == AuthorityGameMode)
  {
    AuthorityGameMode = nullptr;
  }
}

void UWorld::AddController(APlayerController* Controller)
{
  if (Controller && !PlayerControllers.Contains(Controller))
  {
    PlayerControllers.Add(Controller);
  }
}

APlayerController* UWorld::GetFirstPlayerController() const
{
  return PlayerControllers.Num() > 0 ? PlayerControllers[0] : nullptr;
}

UGameViewportClient* UWorld::GetGameViewport() const
{
  // Gives null for any world other than the engine's current game world, and when there is no
  // engine.
  return GEngine && GEngine->GetGameWorld() == this ? GEngine->GameViewport : nullptr;
}

void UWorld::BeginPlay()
{
  if (bBegunPlay)
  {
    return;
  }
  // The game mode starts before the flag is set and before the snapshot is taken, so actors it
  // spawns are in the snapshot and begin play with the rest.
  if (AuthorityGameMode)
  {
    AuthorityGameMode->StartPlay();
  }
  bBegunPlay = true;
  // A snapshot: actors spawned by a begin-play begin play as they are spawned.
  const TArray<AActor*> Actors = PersistentLevel->Actors;
  for (AActor* Actor : Actors)
  {
    if (IsValid(Actor))
    {
      Actor->DispatchBeginPlay();
    }
  }
}

void UWorld::EndPlay(EEndPlayReason::Type Reason)
{
  const TArray<AActor*> Actors = PersistentLevel->Actors;
  for (AActor* Actor : Actors)
  {
    // An earlier actor's end play may have destroyed this one, which has then ended play already.
    if (IsValid(Actor))
    {
      Actor->DispatchEndPlay(Reason);
    }
  }
  bBegunPlay = false;
}

void UWorld::Tick(float DeltaSeconds)
{
  // Real time advances undilated, even before play begins. With a dilation of 0.5, a delta of 0.02
  // adds 0.02 here but 0.01 to TimeSeconds.
  RealTimeSeconds += DeltaSeconds;
  DeltaTimeSeconds = DeltaSeconds * TimeDilation;
  if (!bBegunPlay)
  {
    return;
  }
  TimeSeconds += DeltaTimeSeconds;
  const TArray<APlayerController*> Controllers = PlayerControllers;
  for (APlayerController* Controller : Controllers)
  {
    if (IsValid(Controller))
    {
      Controller->PlayerTick(DeltaTimeSeconds);
    }
  }
  // Collected after the controllers tick, so an actor spawned by player input ticks this frame,
  // while one spawned by another actor's tick waits for the next. Weak pointers drop actors
  // destroyed meanwhile.
  TArray<TWeakObjectPtr<AActor>> Actors;
  for (AActor* Actor : PersistentLevel->Actors)
  {
    Actors.Add(Actor);
  }
  for (const TWeakObjectPtr<AActor>& Actor : Actors)
  {
    if (AActor* Live = Actor.Get())
    {
      Live->DispatchTick(DeltaTimeSeconds);
    }
  }
}

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel,
                                      const FCollisionQueryParams& Params) const
{
  OutHit = FHitResult();
  bool bHit = false;
  for (AActor* Actor : PersistentLevel->Actors)
  {
    if (!IsValid(Actor) || Actor == Params.IgnoreActor || Actor->bHidden)
    {
      continue;
    }
    TArray<UPrimitiveComponent*> Primitives;
    Actor->GetComponents(Primitives);
    for (const UPrimitiveComponent* Primitive : Primitives)
    {
      if (!Primitive->bBlockTraces || !Primitive->IsVisible())
      {
        continue;
      }
      FHitResult Hit;
      // Time orders the hits along the segment. The strict comparison keeps the first primitive
      // found when two hits tie.
      if (Primitive->LineTraceComponent(Hit, Start, End, Params.bTraceComplex) && (!bHit || Hit.Time < OutHit.Time))
      {
        OutHit = Hit;
        bHit = true;
      }
    }
  }
  if (!bHit)
  {
    OutHit.TraceStart = Start;
    OutHit.TraceEnd = End;
  }
  return bHit;
}

bool UWorld::SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel,
                                  const FCollisionShape& Shape, const FCollisionQueryParams& Params) const
{
  OutHit = FHitResult();
  // GetSafeNormal gives a zero vector when Start equals End, the overlap-test case.
  const FVector Direction = (End - Start).GetSafeNormal();
  for (AActor* Actor : PersistentLevel->Actors)
  {
    if (!IsValid(Actor) || Actor == Params.IgnoreActor)
    {
      continue;
    }
    TArray<UPrimitiveComponent*> Primitives;
    Actor->GetComponents(Primitives);
    for (const UPrimitiveComponent* Primitive : Primitives)
    {
      FHitResult Hit;
      // OutHit holds the best contact so far and starts out non-blocking; IsPreferredSweepHit
      // decides whether the new one replaces it. Unlike the line trace, visibility is not tested.
      if (Primitive->bBlockTraces && Primitive->SweepComponent(Hit, Start, End, Shape) &&
          IsPreferredSweepHit(Hit, OutHit, Direction))
      {
        OutHit = Hit;
      }
    }
  }
  if (!OutHit.bBlockingHit)
  {
    OutHit.TraceStart = Start;
    OutHit.TraceEnd = End;
    // With nothing in the way the shape reaches End, so callers can use Location whether or not
    // there was a hit.
    OutHit.Location = End;
  }
  return OutHit.bBlockingHit;
}

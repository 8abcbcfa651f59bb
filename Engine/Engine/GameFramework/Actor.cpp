/*
 * Carries an actor through its play and places it in the world through its root component. The
 * Dispatch functions check the play flags and then call the virtual BeginPlay, Tick and EndPlay,
 * which do not check those flags themselves. Components are looked up afresh from the objects
 * inside the actor whenever a play step or a search needs them. The transform functions forward to
 * RootComponent: without one, getters give neutral values and setters change nothing.
 */
#include "GameFramework/Actor.h"

#include "Engine/Level.h"
#include "Engine/World.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(AActor, "/Script/Engine", CLASS_None) {}

void AActor::BeginPlay()
{
  TArray<UActorComponent*> Components;
  GetComponents(Components);
  // The list is a copy taken beforehand, so a component that another one creates in its BeginPlay
  // is not visited by this loop.
  for (UActorComponent* Component : Components)
  {
    if (!Component->HasBegunPlay())
    {
      Component->RegisterComponent();
      Component->BeginPlay();
    }
  }
  if (UFunction* Event = FindFunction(TEXT("ReceiveBeginPlay")))
  {
    ProcessEvent(Event, nullptr);
  }
}

void AActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
  TArray<UActorComponent*> Components;
  GetComponents(Components);
  for (UActorComponent* Component : Components)
  {
    if (Component->HasBegunPlay())
    {
      Component->EndPlay(EndPlayReason);
    }
  }
}

void AActor::Tick(float) {}

bool AActor::Destroy()
{
  UWorld* World = GetWorld();
  if (bActorIsBeingDestroyed || !World)
  {
    return false;
  }
  return World->DestroyActor(this);
}

FTransform AActor::GetActorTransform() const
{
  return RootComponent ? RootComponent->GetComponentTransform() : FTransform();
}

FVector AActor::GetActorLocation() const
{
  return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
}

FRotator AActor::GetActorRotation() const
{
  return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator;
}

FVector AActor::GetActorScale3D() const
{
  // Scale falls back to one, not zero, to match the identity transform that GetActorTransform
  // gives without a root.
  return RootComponent ? RootComponent->GetComponentScale() : FVector(1.0f);
}

FVector AActor::GetActorForwardVector() const
{
  return RootComponent ? RootComponent->GetForwardVector() : FVector::ForwardVector;
}

FVector AActor::GetActorRightVector() const
{
  return RootComponent ? RootComponent->GetRightVector() : FVector::RightVector;
}

FVector AActor::GetActorUpVector() const
{
  return RootComponent ? RootComponent->GetUpVector() : FVector::UpVector;
}

bool AActor::SetActorLocation(const FVector& NewLocation, bool)
{
  if (!RootComponent)
  {
    return false;
  }
  RootComponent->SetWorldLocation(NewLocation);
  return true;
}

bool AActor::SetActorRotation(FRotator NewRotation)
{
  if (!RootComponent)
  {
    return false;
  }
  RootComponent->SetWorldRotation(NewRotation);
  return true;
}

bool AActor::SetActorLocationAndRotation(const FVector& NewLocation, FRotator NewRotation, bool bSweep)
{
  // Both setters fail just for a missing root, so the && cannot leave the rotation applied and the
  // location refused.
  return SetActorRotation(NewRotation) && SetActorLocation(NewLocation, bSweep);
}

void AActor::SetActorTransform(const FTransform& NewTransform)
{
  if (RootComponent)
  {
    RootComponent->SetWorldTransform(NewTransform);
  }
}

void AActor::SetActorScale3D(const FVector& NewScale)
{
  if (RootComponent)
  {
    FTransform World = RootComponent->GetComponentTransform();
    World.SetScale3D(NewScale);
    RootComponent->SetWorldTransform(World);
  }
}

void AActor::GetComponents(TArray<UActorComponent*>& OutComponents) const
{
  OutComponents.Reset();
  TArray<UObject*> Inner;
  GetObjectsWithOuter(this, Inner, false);
  for (UObject* Object : Inner)
  {
    if (Object->IsA(UActorComponent::StaticClass()) && !Object->IsPendingKill())
    {
      OutComponents.Add(static_cast<UActorComponent*>(Object));
    }
  }
}

UActorComponent* AActor::FindComponentByClass(const UClass* ComponentClass) const
{
  TArray<UActorComponent*> Components;
  GetComponents(Components);
  for (UActorComponent* Component : Components)
  {
    if (Component->IsA(ComponentClass))
    {
      return Component;
    }
  }
  return nullptr;
}

ULevel* AActor::GetLevel() const
{
  return GetTypedOuter<ULevel>();
}

void AActor::DispatchBeginPlay()
{
  if (bActorHasBegunPlay || bActorIsBeingDestroyed)
  {
    return;
  }
  // Set before BeginPlay runs, so a nested dispatch returns at the guard above and
  // HasActorBegunPlay is already true inside the overrides.
  bActorHasBegunPlay = true;
  // The starting tick state is applied before BeginPlay, so a SetActorTickEnabled call made there
  // is the one that lasts.
  PrimaryActorTick.SetTickFunctionEnable(PrimaryActorTick.bCanEverTick && PrimaryActorTick.bStartWithTickEnabled);
  BeginPlay();
}

void AActor::DispatchTick(float DeltaSeconds)
{
  if (!bActorHasBegunPlay || bActorIsBeingDestroyed)
  {
    return;
  }
  if (PrimaryActorTick.bCanEverTick && PrimaryActorTick.IsTickFunctionEnabled())
  {
    Tick(DeltaSeconds);
  }
  // Components tick by their own settings even when the actor's tick is off. The list is gathered
  // after Tick, so it includes components made there, which tick once they have begun play.
  TArray<UActorComponent*> Components;
  GetComponents(Components);
  for (UActorComponent* Component : Components)
  {
    if (Component->HasBegunPlay() && Component->PrimaryComponentTick.bCanEverTick &&
        Component->PrimaryComponentTick.IsTickFunctionEnabled())
    {
      Component->TickComponent(DeltaSeconds);
    }
  }
}

void AActor::DispatchEndPlay(EEndPlayReason::Type EndPlayReason)
{
  if (!bActorHasBegunPlay || bActorHasEndedPlay)
  {
    return;
  }
  // Raised before EndPlay so that a nested dispatch from inside it does nothing. An actor that
  // never began play is turned away by the guard above as well.
  bActorHasEndedPlay = true;
  EndPlay(EndPlayReason);
}

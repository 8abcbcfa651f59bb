/*
 * Tracks whether a component has begun play, and lets one registered after its actor began play
 * catch up at once.
 */
#include "Components/ActorComponent.h"

#include "GameFramework/Actor.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UActorComponent, "/Script/Engine", CLASS_None) {}

AActor* UActorComponent::GetOwner() const
{
  return GetTypedOuter<AActor>();
}

void UActorComponent::RegisterComponent()
{
  bRegistered = true;
  const AActor* Owner = GetOwner();
  // Testing bHasBegunPlay keeps a second registration from beginning play twice.
  if (Owner && Owner->HasActorBegunPlay() && !bHasBegunPlay)
  {
    BeginPlay();
  }
}

void UActorComponent::BeginPlay()
{
  bHasBegunPlay = true;
}

void UActorComponent::EndPlay(EEndPlayReason::Type)
{
  bHasBegunPlay = false;
}

void UActorComponent::TickComponent(float) {}

#include "Engine/EngineTypes.h"

#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"

AActor* FHitResult::GetActor() const
{
  return Actor.Get();
}

UPrimitiveComponent* FHitResult::GetComponent() const
{
  return Component.Get();
}

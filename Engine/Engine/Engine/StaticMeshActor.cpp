/*
 * Registers the actor class and gives every instance a mesh component as its root at construction.
 */
#include "Engine/StaticMeshActor.h"

#include "Components/StaticMeshComponent.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(AStaticMeshActor, "/Script/Engine", CLASS_None) {}

AStaticMeshActor::AStaticMeshActor()
{
  StaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("StaticMeshComponent0"));
  RootComponent = StaticMeshComponent;
}

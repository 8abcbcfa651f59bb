// AStaticMeshActor: an actor whose root is a static mesh component ("StaticMeshComponent0").
#pragma once

#include "GameFramework/Actor.h"

class UStaticMeshComponent;

class AStaticMeshActor : public AActor
{
  GENERATED_BODY(AStaticMeshActor, AActor)

public:
  AStaticMeshActor();

  UStaticMeshComponent* StaticMeshComponent = nullptr;

  UStaticMeshComponent* GetStaticMeshComponent() const { return StaticMeshComponent; }
};

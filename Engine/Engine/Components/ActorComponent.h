// UActorComponent: a part of an actor (its outer). It begins and ends play with its actor and
// ticks after it when its tick is enabled.
#pragma once

#include "Engine/EngineTypes.h"
#include "UObject/Object.h"

class AActor;

class UActorComponent : public UObject
{
  GENERATED_BODY(UActorComponent, UObject)

public:
  UActorComponent() = default;

  FActorComponentTickFunction PrimaryComponentTick;

  /** The actor the component belongs to (its outer). */
  AActor* GetOwner() const;

  /** Marks the component as part of the running world; components made with NewObject after the
   *  actor began play begin play here. */
  void RegisterComponent();
  bool IsRegistered() const { return bRegistered; }

  virtual void BeginPlay();
  virtual void EndPlay(EEndPlayReason::Type EndPlayReason);
  virtual void TickComponent(float DeltaTime);

  bool HasBegunPlay() const { return bHasBegunPlay; }

private:
  bool bRegistered = false;
  bool bHasBegunPlay = false;
};

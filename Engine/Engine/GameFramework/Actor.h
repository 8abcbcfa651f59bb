// AActor: an object placed in a world. Its components are the objects made inside it; its
// transform is its root component's. It begins play once, ticks while its tick is enabled and
// ends play once, when it is destroyed or its world is torn down.
#pragma once

#include "Components/SceneComponent.h"
#include "Containers/Array.h"
#include "Engine/EngineTypes.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "UObject/Object.h"

class UInputComponent;
class ULevel;

class AActor : public UObject
{
  GENERATED_BODY(AActor, UObject)

public:
  AActor() = default;

  FActorTickFunction PrimaryActorTick;
  USceneComponent* RootComponent = nullptr;
  /** Input bound on this actor (a pawn's player input, a controller's own bindings). */
  UInputComponent* InputComponent = nullptr;
  bool bHidden = false;

  /** Begin play: the actor's components begin play first, then a script "ReceiveBeginPlay" runs
   *  when the actor's class has one. Overrides call Super::BeginPlay. */
  virtual void BeginPlay();
  /** End of play: components end play; runs once. */
  virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);
  /** Once a frame while ticking is enabled, before the actor's components tick. */
  virtual void Tick(float DeltaSeconds);
  /** After the actor and its default components are made, before it begins play. */
  virtual void PostInitializeComponents() {}

  bool HasActorBegunPlay() const { return bActorHasBegunPlay; }
  /** Ends the actor's play and removes it from its world; the object is destroyed with the
   *  world. False when it was already destroyed. */
  bool Destroy();
  bool IsActorBeingDestroyed() const { return bActorIsBeingDestroyed; }

  void SetActorTickEnabled(bool bEnabled) { PrimaryActorTick.SetTickFunctionEnable(bEnabled); }
  bool IsActorTickEnabled() const { return PrimaryActorTick.IsTickFunctionEnabled(); }

  USceneComponent* GetRootComponent() const { return RootComponent; }
  void SetRootComponent(USceneComponent* NewRoot) { RootComponent = NewRoot; }

  FTransform GetActorTransform() const;
  FVector GetActorLocation() const;
  FRotator GetActorRotation() const;
  FVector GetActorScale3D() const;
  FVector GetActorForwardVector() const;
  FVector GetActorRightVector() const;
  FVector GetActorUpVector() const;
  bool SetActorLocation(const FVector& NewLocation, bool bSweep = false);
  bool SetActorRotation(FRotator NewRotation);
  bool SetActorLocationAndRotation(const FVector& NewLocation, FRotator NewRotation, bool bSweep = false);
  void SetActorTransform(const FTransform& NewTransform);
  void SetActorScale3D(const FVector& NewScale);
  void SetActorHiddenInGame(bool bNewHidden) { bHidden = bNewHidden; }

  /** The actor's components in the order they were made. */
  void GetComponents(TArray<UActorComponent*>& OutComponents) const;
  template <class T>
  void GetComponents(TArray<T*>& OutComponents) const
  {
    TArray<UActorComponent*> All;
    GetComponents(All);
    OutComponents.Reset();
    for (UActorComponent* Component : All)
    {
      if (Component->IsA(T::StaticClass()))
      {
        OutComponents.Add(static_cast<T*>(Component));
      }
    }
  }
  UActorComponent* FindComponentByClass(const UClass* ComponentClass) const;
  template <class T>
  T* FindComponentByClass() const
  {
    return static_cast<T*>(FindComponentByClass(T::StaticClass()));
  }

  ULevel* GetLevel() const;

  /** Called by the world: begin play once, ticks, end play once. */
  void DispatchBeginPlay();
  void DispatchTick(float DeltaSeconds);
  void DispatchEndPlay(EEndPlayReason::Type EndPlayReason);

private:
  friend class UWorld;
  bool bActorHasBegunPlay = false;
  bool bActorHasEndedPlay = false;
  bool bActorIsBeingDestroyed = false;
};

// USceneComponent: a component with a transform relative to the component it is attached to
// (or to the world when it is attached to none).
#pragma once

#include "Components/ActorComponent.h"
#include "Containers/Array.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"

class USceneComponent : public UActorComponent
{
  GENERATED_BODY(USceneComponent, UActorComponent)

public:
  USceneComponent() = default;

  FVector RelativeLocation = FVector::ZeroVector;
  FRotator RelativeRotation = FRotator::ZeroRotator;
  FVector RelativeScale3D = FVector(1.0f);
  bool bVisible = true;
  bool bHiddenInGame = false;

  /** Attaches to InParent while the owner is being constructed (keeps the relative transform). */
  void SetupAttachment(USceneComponent* InParent);
  /** Attaches to InParent, keeping the relative transform. */
  void AttachTo(USceneComponent* InParent);
  void DetachFromParent();
  USceneComponent* GetAttachParent() const { return AttachParent; }
  const TArray<USceneComponent*>& GetAttachChildren() const { return AttachChildren; }
  /** Children is emptied, then receives the components attached to this one in attachment order;
   *  with bIncludeAllDescendants each is followed by its own descendants, depth first. */
  void GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const;

  void SetRelativeLocation(const FVector& NewLocation) { RelativeLocation = NewLocation; }
  void SetRelativeRotation(const FRotator& NewRotation) { RelativeRotation = NewRotation; }
  void SetRelativeScale3D(const FVector& NewScale) { RelativeScale3D = NewScale; }
  FTransform GetRelativeTransform() const { return FTransform(RelativeRotation, RelativeLocation, RelativeScale3D); }
  void SetRelativeTransform(const FTransform& NewTransform);

  /** The transform in the world: the relative one composed with the parent's. */
  FTransform GetComponentTransform() const;
  FVector GetComponentLocation() const { return GetComponentTransform().GetLocation(); }
  FRotator GetComponentRotation() const { return GetComponentTransform().Rotator(); }
  FVector GetComponentScale() const { return GetComponentTransform().GetScale3D(); }
  FVector GetForwardVector() const { return GetComponentTransform().GetRotation().GetForwardVector(); }
  FVector GetRightVector() const { return GetComponentTransform().GetRotation().GetRightVector(); }
  FVector GetUpVector() const { return GetComponentTransform().GetRotation().GetUpVector(); }

  /** Places the component in the world; the relative transform is derived from the parent's. */
  void SetWorldLocation(const FVector& NewLocation);
  void SetWorldRotation(const FRotator& NewRotation);
  void SetWorldTransform(const FTransform& NewTransform);

  void SetVisibility(bool bNewVisibility) { bVisible = bNewVisibility; }
  bool IsVisible() const { return bVisible && !bHiddenInGame; }

private:
  void AppendChildren(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const;

  USceneComponent* AttachParent = nullptr;
  TArray<USceneComponent*> AttachChildren;
};

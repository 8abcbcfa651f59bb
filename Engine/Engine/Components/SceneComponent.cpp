/*
 * Keeps a tree of components in which each stores its transform relative to its parent. World
 * transforms are composed up the parent chain on every request, so moving a parent moves its
 * descendants without any update. Attaching and detaching change both ends of the link together.
 */
#include "Components/SceneComponent.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(USceneComponent, "/Script/Engine", CLASS_None) {}

void USceneComponent::SetupAttachment(USceneComponent* InParent)
{
  AttachTo(InParent);
}

void USceneComponent::AttachTo(USceneComponent* InParent)
{
  // A component attached below itself would make its transform recurse without end.
  for (const USceneComponent* Walk = InParent; Walk; Walk = Walk->AttachParent)
  {
    if (Walk == this)
    {
      return;
    }
  }
  // Runs after the loop check, so a refused attachment leaves the old parent in place. Detaching
  // first keeps the component in one child list only.
  DetachFromParent();
  AttachParent = InParent;
  if (InParent)
  {
    InParent->AttachChildren.Add(this);
  }
}

void USceneComponent::DetachFromParent()
{
  if (AttachParent)
  {
    AttachParent->AttachChildren.Remove(this);
    AttachParent = nullptr;
  }
}

void USceneComponent::SetRelativeTransform(const FTransform& NewTransform)
{
  RelativeLocation = NewTransform.GetLocation();
  RelativeRotation = NewTransform.Rotator();
  RelativeScale3D = NewTransform.GetScale3D();
}

FTransform USceneComponent::GetComponentTransform() const
{
  const FTransform Relative = GetRelativeTransform();
  return AttachParent ? Relative * AttachParent->GetComponentTransform() : Relative;
}

void USceneComponent::SetWorldTransform(const FTransform& NewTransform)
{
  // Cancels the parent's transform: below an unrotated, unscaled parent at X 100, world X 130 is
  // stored as relative X 30.
  SetRelativeTransform(AttachParent ? NewTransform * AttachParent->GetComponentTransform().Inverse() : NewTransform);
}

void USceneComponent::SetWorldLocation(const FVector& NewLocation)
{
  FTransform World = GetComponentTransform();
  World.SetLocation(NewLocation);
  SetWorldTransform(World);
}

void USceneComponent::SetWorldRotation(const FRotator& NewRotation)
{
  FTransform World = GetComponentTransform();
  World.SetRotation(NewRotation.Quaternion());
  SetWorldTransform(World);
}

void USceneComponent::GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const
{
  Children.Reset();
  // The array is emptied only here, because the recursive helper must keep what it has already
  // gathered.
  AppendChildren(bIncludeAllDescendants, Children);
}

void USceneComponent::AppendChildren(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const
{
  for (USceneComponent* Child : AttachChildren)
  {
    if (Child != nullptr)
    {
      Children.Add(Child);
      if (bIncludeAllDescendants)
      {
        Child->AppendChildren(true, Children);
      }
    }
  }
}

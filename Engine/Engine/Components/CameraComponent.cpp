/*
 * Takes a view point from the component's world transform, with the owning pawn's control rotation
 * replacing its rotation on request.
 */
#include "Components/CameraComponent.h"

#include "GameFramework/Pawn.h"
#include "UObject/Casts.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UCameraComponent, "/Script/Engine", CLASS_None) {}

void UCameraComponent::GetCameraView(FVector& OutLocation, FRotator& OutRotation) const
{
  OutLocation = GetComponentLocation();
  OutRotation = GetComponentRotation();
  if (bUsePawnControlRotation)
  {
    // An owner that is no pawn leaves the component's own rotation in place.
    if (const APawn* Pawn = Cast<APawn>(GetOwner()))
    {
      OutRotation = Pawn->GetControlRotation();
    }
  }
}

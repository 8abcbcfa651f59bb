// USkeletalMeshComponent: holds the place of an animated mesh (a first-person arm mesh); it has
// no geometry of its own here and answers no traces.
#pragma once

#include "Components/PrimitiveComponent.h"

class USkeletalMeshComponent : public UPrimitiveComponent
{
  GENERATED_BODY(USkeletalMeshComponent, UPrimitiveComponent)

public:
  USkeletalMeshComponent() = default;
};

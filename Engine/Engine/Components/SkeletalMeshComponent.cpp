/*
 * Registers the skeletal mesh class, which inherits all its behaviour.
 */
#include "Components/SkeletalMeshComponent.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(USkeletalMeshComponent, "/Script/Engine", CLASS_None) {}

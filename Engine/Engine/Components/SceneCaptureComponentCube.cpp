/*
 * Registers the cube capture class, which adds only settings.
 */
#include "Components/SceneCaptureComponentCube.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(USceneCaptureComponentCube, "/Script/Engine", CLASS_None) {}

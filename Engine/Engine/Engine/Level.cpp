/*
 * Registers ULevel under /Script/Engine; its actor list needs no code here.
 */
#include "Engine/Level.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(ULevel, "/Script/Engine", CLASS_None) {}

/*
 * Registers AHUD as an engine script class; its methods are inline.
 */
#include "GameFramework/HUD.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(AHUD, "/Script/Engine", CLASS_None) {}

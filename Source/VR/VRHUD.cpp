// AVRHUD: draws nothing; the user interface is the root overlay.
#include "VRHUD.h"

#include "UObject/CompiledIn.h"

// With the engine base's own flags (configuration, transient, not placeable, instanced references).
IMPLEMENT_UCLASS(AVRHUD, "/Script/VR",
                 CLASS_RequiredAPI | CLASS_HasInstancedReference | CLASS_Config | CLASS_Transient | CLASS_NotPlaceable)
{
  REFLECT_CONFIG(Game);
}

AVRHUD::AVRHUD(const FObjectInitializer& /*ObjectInitializer*/) {}

void AVRHUD::DrawHUD() {}

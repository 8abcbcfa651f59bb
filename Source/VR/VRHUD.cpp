// AVRHUD: draws nothing; the user interface is the root overlay.
#include "VRHUD.h"

#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(AVRHUD, "/Script/VR", CLASS_RequiredAPI)
{
  REFLECT_CONFIG(Game);
}

AVRHUD::AVRHUD(const FObjectInitializer& /*ObjectInitializer*/) {}

void AVRHUD::DrawHUD() {}

// AVRHUD: the HUD actor of the game; it draws nothing (the user interface is the widget overlay
// the player controller creates).
#pragma once

#include "VR.h"

#include "GameFramework/HUD.h"

UCLASS(config = Game)
class AVRHUD : public AHUD
{
  GENERATED_BODY(AVRHUD, AHUD)

public:
  explicit AVRHUD(const FObjectInitializer& ObjectInitializer);
  void DrawHUD() override;
};

// AVRGameMode: the game's rules of a level. It makes the level use the game's Blueprint player
// controller and reads the settings and web-service parameter files on every construction.
#pragma once

#include "VR.h"

#include "GameFramework/GameMode.h"

UCLASS(config = Game)
class AVRGameMode : public AGameMode
{
  GENERATED_BODY(AVRGameMode, AGameMode)

public:
  explicit AVRGameMode(const FObjectInitializer& ObjectInitializer);
};

// AHUD: the player's heads-up display actor; DrawHUD runs once a frame when a renderer draws.
#pragma once

#include "GameFramework/Actor.h"

class APlayerController;

class AHUD : public AActor
{
  GENERATED_BODY(AHUD, AActor)

public:
  AHUD() = default;

  APlayerController* PlayerOwner = nullptr;
  virtual void DrawHUD() {}
  APlayerController* GetOwningPlayerController() const { return PlayerOwner; }
};

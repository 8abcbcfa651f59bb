// ULevel: the actors of a world, in the order the iterator walks them: the level file's actors
// in file order, then the actors spawned at run time in spawn order (game mode, player
// controller, HUD, pawn, and whatever the game spawns).
#pragma once

#include "Containers/Array.h"
#include "UObject/Object.h"

class AActor;

class ULevel : public UObject
{
  GENERATED_BODY(ULevel, UObject)

public:
  ULevel() = default;

  /** Live actors; destroyed ones are removed. */
  TArray<AActor*> Actors;
};

// FCoreDelegates: hooks the program's shutdown runs. OnPreExit runs first, before any request is
// cancelled or the world is torn down: whoever started worker threads stops and joins them there,
// so that no thread outlives the objects it uses.
#pragma once

#include "Templates/Function.h"
#include "UObject/NameTypes.h"

class FCoreDelegates
{
public:
  /** Adds a step run at OnPreExit, in the order added; a name already used replaces that step. */
  static void AddOnPreExit(FName Name, TFunction<void()> Step);
  static void RemoveOnPreExit(FName Name);
  /** Runs every step once and forgets them. */
  static void BroadcastOnPreExit();
};

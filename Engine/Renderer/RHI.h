// The display modes the graphics device offers, as the game asks for them. The window system of
// the running program names the source (an SDL display); without one (headless) the list is empty.
#pragma once

#include "Containers/Array.h"
#include "HAL/Platform.h"

#include <functional>

struct FScreenResolutionRHI
{
  uint32 Width = 0;
  uint32 Height = 0;
  uint32 RefreshRate = 0;
};

using FScreenResolutionArray = TArray<FScreenResolutionRHI>;

/** The display's modes, ascending by width, then height (then refresh rate), without duplicates;
 *  with bIgnoreRefreshRate one entry per size, refresh rate 0. False when there are none. */
bool RHIGetAvailableResolutions(FScreenResolutionArray& Resolutions, bool bIgnoreRefreshRate);

/** Names where the modes come from (any order, duplicates allowed); an empty function for none. */
void RHISetDisplayModesSource(std::function<FScreenResolutionArray()> Source);

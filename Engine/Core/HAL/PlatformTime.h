// FPlatformTime: the monotonic clock, for measuring how long something takes. The game's own
// clock, which the engine loop advances, is FApp's.
#pragma once

#include "HAL/Platform.h"

#include <ctime>

struct FPlatformTime
{
  // Seconds since an arbitrary start, never going backwards.
  static double Seconds()
  {
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
  }
};

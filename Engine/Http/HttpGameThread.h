// Interim game-thread task queue of the Http module, until Core's lands: Post from any thread,
// Pump on the game thread (the main thread).
#pragma once

#include "HAL/Platform.h"

#include <functional>

namespace HttpGameThread
{
void Post(std::function<void()> Task);
bool IsInGameThread();
int32 Pump();
}  // namespace HttpGameThread

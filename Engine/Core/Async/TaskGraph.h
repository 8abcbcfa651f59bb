// The game-thread task queue. Any thread posts work with AsyncTask(ENamedThreads::GameThread, ...);
// the engine loop runs it on the game thread once a frame with FGameThreadTasks::Pump, in the
// order it was posted. The game thread is the main thread unless SetGameThread names another.
#pragma once

#include "HAL/Platform.h"
#include "Templates/Function.h"

namespace ENamedThreads
{
enum Type
{
  GameThread,
};
}

// Queues Function to run on Thread at its next pump. An empty function is dropped.
void AsyncTask(ENamedThreads::Type Thread, TFunction<void()> Function);

// True on the game thread.
bool IsInGameThread();

struct FGameThreadTasks
{
  // Makes the calling thread the game thread.
  static void SetGameThread();
  // Runs, on the game thread, every task posted before the call; tasks they post wait for the
  // next pump. Returns how many ran.
  static int32 Pump();
};

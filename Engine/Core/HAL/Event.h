// FEvent: a synchronisation event, made by FPlatformProcess::CreateSynchEvent. An auto-reset
// event lets one waiter through per trigger; a manual-reset event stays signalled, letting every
// waiter through, until Reset. A trigger with nobody waiting is kept until a wait takes it.
#pragma once

#include "HAL/Platform.h"
#include "Math/NumericLimits.h"

#include <condition_variable>
#include <mutex>

class FEvent
{
public:
  explicit FEvent(bool bInIsManualReset = false) : bManualReset(bInIsManualReset) {}
  virtual ~FEvent() = default;
  FEvent(const FEvent&) = delete;
  FEvent& operator=(const FEvent&) = delete;

  bool IsManualReset() const { return bManualReset; }

  void Trigger();
  void Reset();

  // Waits until the event is signalled or WaitTime milliseconds have passed (MAX_uint32: no
  // limit). True when signalled; an auto-reset event is reset by the wait that takes it.
  bool Wait(uint32 WaitTime, bool bIgnoreThreadIdleStats = false);
  bool Wait() { return Wait(MAX_uint32); }

private:
  const bool bManualReset;
  bool bTriggered = false;
  std::mutex Mutex;
  std::condition_variable Condition;
};

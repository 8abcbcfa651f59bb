#include "HAL/Event.h"

#include <chrono>

void FEvent::Trigger()
{
  // Notified under the lock, so that a waiter that owns the event can delete it as soon as its wait
  // returns.
  std::lock_guard<std::mutex> Lock(Mutex);
  bTriggered = true;
  if (bManualReset)
  {
    Condition.notify_all();
  }
  else
  {
    Condition.notify_one();
  }
}

void FEvent::Reset()
{
  std::lock_guard<std::mutex> Lock(Mutex);
  bTriggered = false;
}

bool FEvent::Wait(uint32 WaitTime, bool /*bIgnoreThreadIdleStats*/)
{
  std::unique_lock<std::mutex> Lock(Mutex);
  const auto IsSignalled = [this] { return bTriggered; };
  if (WaitTime == MAX_uint32)
  {
    Condition.wait(Lock, IsSignalled);
  }
  else if (!Condition.wait_until(Lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitTime),
                                 IsSignalled))
  {
    return false;
  }
  if (!bManualReset)
  {
    bTriggered = false;
  }
  return true;
}

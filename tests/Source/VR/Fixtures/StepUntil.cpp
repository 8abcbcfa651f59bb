/*
 * Polls a condition against a steady-clock deadline, testing it before each step, so a condition
 * that already holds costs no step or pause.
 */
#include "StepUntil.h"

#include <thread>

bool StepUntil(const std::function<bool()>& Done, const std::function<void()>& Step, std::chrono::milliseconds Pause,
               std::chrono::milliseconds Limit)
{
  const auto Deadline = std::chrono::steady_clock::now() + Limit;
  while (!Done())
  {
    if (std::chrono::steady_clock::now() > Deadline)
    {
      return false;
    }
    Step();
    std::this_thread::sleep_for(Pause);
  }
  return true;
}

/*
 * Holds the application's name and frame clock in one process-wide state, built on first use. The
 * name is guarded by a mutex, while the two times are separate relaxed atomics, so a reader may
 * see a new current time beside an old delta.
 */
#include "Misc/App.h"

#include "Containers/String.h"

#include <atomic>
#include <mutex>

namespace
{
struct FAppState
{
  std::mutex NameMutex;
  FString GameName = TEXT("None");
  std::atomic<double> CurrentTime{0.0};
  // Nonzero, so code that divides by the delta before the first SetDeltaTime does not divide by
  // zero.
  std::atomic<double> DeltaTime{1.0 / 30.0};
};

FAppState& GetAppState()
{
  static FAppState State;
  return State;
}
}  // namespace

const TCHAR* FApp::GetGameName()
{
  FAppState& State = GetAppState();
  std::lock_guard<std::mutex> Lock(State.NameMutex);
  return *State.GameName;
}

void FApp::SetGameName(const TCHAR* InGameName)
{
  FAppState& State = GetAppState();
  std::lock_guard<std::mutex> Lock(State.NameMutex);
  // Null clears the name to an empty string; it does not restore the initial "None".
  State.GameName = InGameName ? FString(InGameName) : FString();
}

double FApp::GetCurrentTime()
{
  return GetAppState().CurrentTime.load(std::memory_order_relaxed);
}

void FApp::SetCurrentTime(double Seconds)
{
  GetAppState().CurrentTime.store(Seconds, std::memory_order_relaxed);
}

double FApp::GetDeltaTime()
{
  return GetAppState().DeltaTime.load(std::memory_order_relaxed);
}

void FApp::SetDeltaTime(double Seconds)
{
  GetAppState().DeltaTime.store(Seconds, std::memory_order_relaxed);
}

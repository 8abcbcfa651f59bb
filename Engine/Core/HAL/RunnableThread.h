// FRunnableThread: an operating-system thread running one FRunnable. Create returns once the
// thread has started and run the runnable's Init; deleting the thread object asks the runnable
// to stop and waits for the thread to end.
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"

#include <atomic>
#include <mutex>
#include <thread>

class FRunnable;

// Scheduling priority of a thread; the values are the engine's (TPri_BelowNormal is 2).
enum EThreadPriority
{
  TPri_Normal,
  TPri_AboveNormal,
  TPri_BelowNormal,
  TPri_Highest,
  TPri_Lowest,
  TPri_SlightlyBelowNormal,
};

class FRunnableThread
{
public:
  // Starts a thread that runs InRunnable, named ThreadName (the operating system keeps at most
  // 15 bytes of its UTF-8 form, cut at a character boundary). InStackSize 0 is the platform's
  // default; other sizes are not honoured and the default (at least 8 MiB) is used. Priorities are
  // a hint: one the process may not take is ignored. A non-zero affinity mask limits the thread to
  // those processors. Null when there is no runnable or no thread could be made, and while the
  // program runs single-threaded (FPlatformProcess::SupportsMultithreading).
  static FRunnableThread* Create(FRunnable* InRunnable, const TCHAR* ThreadName, uint32 InStackSize = 0,
                                 EThreadPriority InThreadPri = TPri_Normal, uint64 InThreadAffinityMask = 0);

  // Asks the runnable to stop and waits for the thread, unless it was already waited for.
  virtual ~FRunnableThread();
  FRunnableThread(const FRunnableThread&) = delete;
  FRunnableThread& operator=(const FRunnableThread&) = delete;

  // Calls the runnable's Stop; with bShouldWait, then waits for the thread to end.
  bool Kill(bool bShouldWait = false);
  // Waits without limit for the thread to end.
  void WaitForCompletion();

  // The kernel's id of the thread.
  uint32 GetThreadID() const { return ThreadID.load(); }
  // The name as given to Create (not shortened).
  const FString& GetThreadName() const { return ThreadName; }

private:
  FRunnableThread(FRunnable* InRunnable, const TCHAR* InThreadName);
  void Main(class FEvent* InitDone, EThreadPriority Priority, uint64 AffinityMask);

  FRunnable* Runnable;
  FString ThreadName;
  std::atomic<uint32> ThreadID{0};
  std::thread Thread;
  std::mutex JoinMutex;
};

/*
 * AsyncTask appends callables to one shared array, and Pump takes the whole array and runs it.
 * Both touch the array only while holding the mutex, and tasks run after it is released. Threads
 * are told apart by kernel thread id.
 */
#include "Async/TaskGraph.h"

#include "Containers/Array.h"
#include "Misc/AssertionMacros.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace
{
// Kernel id of the game thread; 0 until SetGameThread, meaning the main thread.
std::atomic<pid_t> GGameThreadId{0};

std::mutex& QueueMutex()
{
  // Built on first use, so code that posts during static initialisation finds a finished mutex.
  static std::mutex Mutex;
  return Mutex;
}

TArray<TFunction<void()>>& GameThreadQueue()
{
  static TArray<TFunction<void()>> Queue;
  return Queue;
}

pid_t CurrentThreadId()
{
  // Cached per thread, so the system call is made once for each thread.
  thread_local const pid_t ThreadId = static_cast<pid_t>(syscall(SYS_gettid));
  return ThreadId;
}
}  // namespace

void AsyncTask(ENamedThreads::Type Thread, TFunction<void()> Function)
{
  check(Thread == ENamedThreads::GameThread);
  if (!Function)
  {
    return;
  }
  std::lock_guard<std::mutex> Lock(QueueMutex());
  GameThreadQueue().Add(std::move(Function));
}

bool IsInGameThread()
{
  const pid_t GameThread = GGameThreadId.load();
  // The main thread's id is the process id.
  return CurrentThreadId() == (GameThread != 0 ? GameThread : getpid());
}

void FGameThreadTasks::SetGameThread()
{
  GGameThreadId.store(CurrentThreadId());
}

int32 FGameThreadTasks::Pump()
{
  checkf(IsInGameThread(), "game-thread tasks are pumped on the game thread");
  TArray<TFunction<void()>> Tasks;
  {
    std::lock_guard<std::mutex> Lock(QueueMutex());
    Tasks = std::move(GameThreadQueue());
    GameThreadQueue().Empty();
  }
  // The lock is already free here, so a task may call AsyncTask without deadlocking.
  for (int32 Index = 0; Index < Tasks.Num(); ++Index)
  {
    Tasks[Index]();
  }
  return Tasks.Num();
}

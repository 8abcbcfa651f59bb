/*
 * Holds a mutex-guarded task list that other threads append to and Pump empties, running the tasks
 * in the order they were posted.
 */
#include "HttpGameThread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <utility>
#include <vector>

namespace
{
std::mutex& QueueMutex()
{
  static std::mutex Mutex;
  return Mutex;
}

std::vector<std::function<void()>>& Queue()
{
  static std::vector<std::function<void()>> Tasks;
  return Tasks;
}
}  // namespace

namespace HttpGameThread
{
void Post(std::function<void()> Task)
{
  std::lock_guard<std::mutex> Lock(QueueMutex());
  Queue().push_back(std::move(Task));
}

// On Linux only the main thread's id equals the process id.
bool IsInGameThread() { return static_cast<pid_t>(syscall(SYS_gettid)) == getpid(); }

int32 Pump()
{
  std::vector<std::function<void()>> Tasks;
  {
    std::lock_guard<std::mutex> Lock(QueueMutex());
    // Taking the whole list out lets the tasks run without the lock, so a task may itself call
    // Post; what it posts waits for the next Pump.
    Tasks.swap(Queue());
  }
  for (std::function<void()>& Task : Tasks)
  {
    Task();
  }
  return static_cast<int32>(Tasks.size());
}
}  // namespace HttpGameThread

// The render thread: one FRunnable that runs queued render commands in order until it is stopped.

#include "RenderingThread.h"

#include "HAL/Event.h"
#include "HAL/Runnable.h"
#include "HAL/RunnableThread.h"
#include "Logging/LogMacros.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

DEFINE_LOG_CATEGORY_STATIC(LogRenderingThread, Log, All);

bool GUseThreadedRendering = true;

namespace
{
FRHICommandListImmediate GImmediateCommandList;

// Mutex guards Commands and bStopping, and Wake announces a change to either. Commands are added
// at the back and taken from the front by Run alone, which keeps them in order.
class FRenderingThread final : public FRunnable
{
public:
  bool Init() override
  {
    // Must execute on the new thread itself, because IsCurrentThread compares callers with this
    // id.
    ThreadId.store(std::this_thread::get_id());
    return true;
  }

  uint32 Run() override
  {
    for (;;)
    {
      TUniquePtr<FRenderCommand> Command;
      {
        std::unique_lock<std::mutex> Lock(Mutex);
        // The condition is checked under the lock before sleeping and after each wake-up, so a
        // command queued before the wait is not missed and a spurious wake-up does no harm.
        Wake.wait(Lock, [this] { return !Commands.empty() || bStopping; });
        if (Commands.empty())
        {
          // Stopping, and everything queued before the stop has run.
          return 0;
        }
        Command = std::move(Commands.front());
        Commands.pop_front();
      }
      // The lock is already released here, so other threads can go on queuing while a long command
      // runs.
      Command->DoTask(GImmediateCommandList);
    }
  }

  void Stop() override
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    bStopping = true;
    Wake.notify_one();
  }

  void Enqueue(TUniquePtr<FRenderCommand> Command)
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    Commands.push_back(std::move(Command));
    Wake.notify_one();
  }

  bool IsCurrentThread() const { return ThreadId.load() == std::this_thread::get_id(); }

private:
  std::mutex Mutex;
  std::condition_variable Wake;
  std::deque<TUniquePtr<FRenderCommand>> Commands;
  bool bStopping = false;
  // Atomic because enqueuing threads read it without taking Mutex.
  std::atomic<std::thread::id> ThreadId;
};

// Set and cleared on the game thread; read by any thread that enqueues.
std::atomic<FRenderingThread*> GRenderingRunnable{nullptr};
FRunnableThread* GRenderingThread = nullptr;

// Triggers an event once every command before it has run.
class FFenceCommand final : public FRenderCommand
{
public:
  explicit FFenceCommand(FEvent& InDone) : Done(InDone) {}
  void DoTask(FRHICommandListImmediate&) override { Done.Trigger(); }
  const TCHAR* GetName() const override { return TEXT("FlushRenderingCommands"); }

private:
  FEvent& Done;
};
}  // namespace

bool GIsThreadedRendering = false;

void StartRenderingThread()
{
  if (GRenderingRunnable.load() != nullptr)
  {
    return;
  }
  FRenderingThread* Runnable = new FRenderingThread();
  FRunnableThread* Thread = FRunnableThread::Create(Runnable, TEXT("RenderThread"));
  if (Thread == nullptr)
  {
    // GRenderingRunnable was not set yet, so it stays null and commands keep running where they
    // are enqueued.
    delete Runnable;
    UE_LOG(LogRenderingThread, Error, TEXT("Cannot start the render thread; render commands run on the game thread"));
    return;
  }
  GRenderingThread = Thread;
  GRenderingRunnable.store(Runnable);
  GIsThreadedRendering = true;
}

void StopRenderingThread()
{
  FRenderingThread* Runnable = GRenderingRunnable.load();
  if (Runnable == nullptr)
  {
    return;
  }
  // The stop request comes after every queued command, so nothing enqueued is dropped.
  Runnable->Stop();
  // Run uses the runnable's mutex and queue until it returns, so the thread has to finish before
  // either object is deleted.
  GRenderingThread->WaitForCompletion();
  GRenderingRunnable.store(nullptr);
  GIsThreadedRendering = false;
  delete GRenderingThread;
  GRenderingThread = nullptr;
  delete Runnable;
}

bool IsThreadedRendering()
{
  return GRenderingRunnable.load() != nullptr;
}

bool IsInRenderingThread()
{
  const FRenderingThread* Runnable = GRenderingRunnable.load();
  return Runnable == nullptr || Runnable->IsCurrentThread();
}

void EnqueueUniqueRenderCommand(TUniquePtr<FRenderCommand> Command)
{
  if (!Command)
  {
    return;
  }
  FRenderingThread* Runnable = GRenderingRunnable.load();
  // A command enqueued from the render thread overtakes the queue: if A is running and B is
  // waiting, a command C enqueued by A runs inside A, before B.
  if (Runnable == nullptr || Runnable->IsCurrentThread())
  {
    Command->DoTask(GImmediateCommandList);
    return;
  }
  Runnable->Enqueue(std::move(Command));
}

void FlushRenderingCommands()
{
  FRenderingThread* Runnable = GRenderingRunnable.load();
  // Waiting on the render thread would never end: the fence could run only after the current
  // command returned.
  if (Runnable == nullptr || Runnable->IsCurrentThread())
  {
    return;
  }
  FEvent Done(false);
  // The queue runs in order, so with three commands waiting the fence is the fourth to run, and
  // its trigger means those three are done. Commands queued after it are not waited for.
  Runnable->Enqueue(MakeUnique<FFenceCommand>(Done));
  Done.Wait();
}

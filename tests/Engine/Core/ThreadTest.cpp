// Threads, events, critical sections and atomics.
#include "CoreTestPrinters.h"
#include "PlatformTestUtils.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Records the calls the thread makes and runs until Stop is called.
class FRecordingRunnable : public FRunnable
{
public:
  // Passing false makes Init fail, which lets a test see what the thread leaves out.
  explicit FRecordingRunnable(bool bInInitResult = true) : bInitResult(bInInitResult) {}
  // The thread must have finished by now, since Run waits on this event and records into this
  // object.
  ~FRecordingRunnable() override { FPlatformProcess::ReturnSynchEventToPool(StopEvent); }

  bool Init() override
  {
    Record("Init");
    return bInitResult;
  }
  uint32 Run() override
  {
    Record("Run");
    // Blocks until Stop triggers the event, so a thread that has been started stays alive until it
    // is told to end.
    StopEvent->Wait();
    Record("RunEnd");
    return 0;
  }
  void Stop() override
  {
    // Recorded before the trigger, so "Stop" precedes "RunEnd" in the log however the two threads
    // are scheduled.
    Record("Stop");
    StopEvent->Trigger();
  }
  void Exit() override { Record("Exit"); }

  // Returns a copy taken under the lock, because the thread may still be appending while the test
  // looks at the result.
  std::vector<std::string> Calls()
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    return Log;
  }

private:
  void Record(const char* Call)
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    Log.push_back(Call);
  }

  const bool bInitResult;
  // Manual reset: the event stays signalled, so a Stop that comes before Run reaches its wait
  // still ends the run.
  FEvent* StopEvent = FPlatformProcess::CreateSynchEvent(true);
  std::mutex Mutex;
  std::vector<std::string> Log;
};

// Asks Linux itself for the thread's name through procfs. The thread must still be alive; if its
// entry cannot be opened, the result is an empty string.
std::string KernelThreadName(uint32 ThreadId)
{
  std::ifstream Comm("/proc/self/task/" + std::to_string(ThreadId) + "/comm");
  std::string Name;
  std::getline(Comm, Name);
  return Name;
}
}  // namespace

TEST(RunnableThreadTest, CreateReturnsAfterInitAndDeleteStopsAndWaits)
{
  FRecordingRunnable Runnable;
  FRunnableThread* Thread = FRunnableThread::Create(&Runnable, TEXT("Recorder"), 0, TPri_Normal, 0);
  ASSERT_NE(Thread, nullptr);
  // No wait is needed before looking: Create does not return until Init has been called on the new
  // thread.
  ASSERT_FALSE(Runnable.Calls().empty());
  EXPECT_EQ(Runnable.Calls()[0], "Init");
  EXPECT_NE(Thread->GetThreadID(), 0u);

  // The delete calls Stop and waits for the thread, so it must come while Runnable is still alive.
  // Afterwards the log can no longer change.
  delete Thread;
  const std::vector<std::string> Calls = Runnable.Calls();
  // Run may or may not have begun before Stop; after the delete the thread has finished.
  ASSERT_GE(Calls.size(), 4u);
  EXPECT_EQ(Calls.back(), "Exit");
  EXPECT_EQ(Calls[Calls.size() - 2], "RunEnd");
  EXPECT_NE(std::find(Calls.begin(), Calls.end(), "Stop"), Calls.end());
}

TEST(RunnableThreadTest, FailedInitSkipsRunAndExit)
{
  FRecordingRunnable Runnable(false);
  FRunnableThread* Thread = FRunnableThread::Create(&Runnable, TEXT("NoInit"));
  ASSERT_NE(Thread, nullptr);
  // Nothing has to stop this thread: with Init returning false it ends by itself, and the log
  // holds that one call.
  Thread->WaitForCompletion();
  EXPECT_EQ(Runnable.Calls(), std::vector<std::string>{"Init"});
  delete Thread;
}

TEST(RunnableThreadTest, KillWithWaitStopsTheRunnable)
{
  FRecordingRunnable Runnable;
  FRunnableThread* Thread = FRunnableThread::Create(&Runnable, TEXT("Killed"));
  ASSERT_NE(Thread, nullptr);
  // Kill with true calls Stop and then waits, so "Exit" is already the last entry when it returns.
  EXPECT_TRUE(Thread->Kill(true));
  EXPECT_EQ(Runnable.Calls().back(), "Exit");
  // Already waited for: deleting neither stops nor waits again.
  const size_t CallsBefore = Runnable.Calls().size();
  delete Thread;
  EXPECT_EQ(Runnable.Calls().size(), CallsBefore);
}

TEST(RunnableThreadTest, NoRunnableGivesNoThread)
{
  EXPECT_EQ(FRunnableThread::Create(nullptr, TEXT("Nothing")), nullptr);
}

TEST(RunnableThreadTest, SingleThreadedMakesNoThreadAndRunsNothing)
{
  FRecordingRunnable Runnable;
  // This switch is process-wide, so it is turned back on straight after Create, before any check,
  // and later tests get real threads again.
  FPlatformProcess::SetSupportsMultithreading(false);
  FRunnableThread* Thread = FRunnableThread::Create(&Runnable, TEXT("Single"));
  FPlatformProcess::SetSupportsMultithreading(true);
  EXPECT_EQ(Thread, nullptr);
  EXPECT_TRUE(Runnable.Calls().empty());
}

TEST(RunnableThreadTest, NameIsShortenedAtACharacterBoundary)
{
  // Given is the name passed to Create, in UTF-8; Kernel is what the system should report for it.
  struct FCase
  {
    const char* Given;
    const char* Kernel;
  };
  // Linux keeps at most 15 bytes of a thread name plus the terminator. "ExportVideoThread" is 17
  // bytes and loses its last two; six 3-byte characters make 18 bytes, so five of them, exactly 15
  // bytes, remain.
  const FCase Cases[] = {
    {"ExportVideoThread", "ExportVideoThre"},
    {"Worker", "Worker"},
    {"", ""},
    // 11 ASCII bytes and two 3-byte characters: the second would end at byte 17.
    {"ExportVideo线程", "ExportVideo线"},
    {"导出视频线程", "导出视频线"},
  };
  for (const FCase& Case : Cases)
  {
    FRecordingRunnable Runnable;
    const FString Name = FromUtf8(Case.Given);
    FRunnableThread* Thread = FRunnableThread::Create(&Runnable, *Name);
    ASSERT_NE(Thread, nullptr);
    EXPECT_EQ(KernelThreadName(Thread->GetThreadID()), Case.Kernel) << Case.Given;
    // The shortening affects the kernel's copy alone; the thread object still gives the full name.
    EXPECT_EQ(Thread->GetThreadName(), Name);
    delete Thread;
  }
}

TEST(RunnableThreadTest, BelowNormalPriorityRunsNicer)
{
  FRecordingRunnable Runnable;
  FRunnableThread* Thread = FRunnableThread::Create(&Runnable, TEXT("Nicer"), 0, TPri_BelowNormal);
  ASSERT_NE(Thread, nullptr);
  // On Linux getpriority accepts a thread id and returns its nice value, where a larger number
  // means a lower priority. The 0 stands for the calling thread.
  EXPECT_GT(getpriority(PRIO_PROCESS, Thread->GetThreadID()), getpriority(PRIO_PROCESS, 0));
  delete Thread;
}

// --- events

TEST(EventTest, TriggerIsKeptUntilAWaitTakesIt)
{
  for (const bool bManualReset : {false, true})
  {
    SCOPED_TRACE(bManualReset ? "manual reset" : "auto reset");
    FEvent* Event = FPlatformProcess::CreateSynchEvent(bManualReset);
    EXPECT_EQ(Event->IsManualReset(), bManualReset);
    // A wait of zero only polls: it returns at once and tells whether the event is signalled.
    EXPECT_FALSE(Event->Wait(0));

    Event->Trigger();
    EXPECT_TRUE(Event->Wait(0));
    // An auto-reset event was reset by the wait that took it; a manual one stays signalled.
    EXPECT_EQ(Event->Wait(0), bManualReset);

    Event->Trigger();
    // Reset discards a trigger that no wait has taken, in both modes, so the wait below runs out
    // its 20 ms and returns false.
    Event->Reset();
    EXPECT_FALSE(Event->Wait(20));
    FPlatformProcess::ReturnSynchEventToPool(Event);
  }
}

TEST(EventTest, AutoResetReleasesOneWaiterPerTriggerManualReleasesAll)
{
  for (const bool bManualReset : {false, true})
  {
    SCOPED_TRACE(bManualReset ? "manual reset" : "auto reset");
    FEvent* Event = FPlatformProcess::CreateSynchEvent(bManualReset);
    std::atomic<int> Released{0};
    std::vector<std::thread> Waiters;
    for (int Index = 0; Index < 2; ++Index)
    {
      Waiters.emplace_back([&] {
        // The limit lets the auto-reset case end: one waiter takes the single trigger and the
        // other gives up after 300 ms without counting itself.
        if (Event->Wait(300))
        {
          ++Released;
        }
      });
    }
    // It does not matter whether the waiters are already waiting, because a trigger stays until it
    // is taken.
    Event->Trigger();
    for (std::thread& Waiter : Waiters)
    {
      Waiter.join();
    }
    EXPECT_EQ(Released.load(), bManualReset ? 2 : 1);
    FPlatformProcess::ReturnSynchEventToPool(Event);
  }
}

TEST(EventTest, WaitWithoutLimitEndsWhenAnotherThreadTriggers)
{
  FEvent* Event = FPlatformProcess::CreateSynchEvent();
  std::thread Trigger([Event] {
    // The delay makes it likely that the main thread is already blocked in Wait when the trigger
    // comes; the result is the same if it is not.
    FPlatformProcess::Sleep(0.02f);
    Event->Trigger();
  });
  EXPECT_TRUE(Event->Wait());
  // Joined before the event goes back to the pool, since the other thread may still be inside
  // Trigger when Wait returns.
  Trigger.join();
  FPlatformProcess::ReturnSynchEventToPool(Event);
}

// The game thread hands frames to a worker that starts late, through a queue guarded by a critical
// section and an auto-reset event the worker triggers once per frame taken.
TEST(EventTest, LockStepHandOffThroughEventAndQueue)
{
  // The game thread waits after each frame, so at most one is queued at a time: QueuedFrames goes
  // from 0 to 1 and back to 0 fifty times.
  constexpr int32 FrameCount = 50;
  TQueue<TArray<int32>> Frames;
  FCriticalSection FramesLock;
  int32 QueuedFrames = 0;
  FEvent* FrameTaken = FPlatformProcess::CreateSynchEvent(false);
  std::atomic<bool> bExporting{true};
  std::vector<int32> Received;

  std::thread Worker([&] {
    // Starts late: the first trigger may come before the game thread waits, and must not be lost.
    FPlatformProcess::Sleep(0.03f);
    while (bExporting.load())
    {
      // Gives up the time slice between polls, so that the loop does not hold the lock back to
      // back while the queue is empty.
      FPlatformProcess::Sleep(0.0f);
      TArray<int32> Frame;
      bool bTook = false;
      {
        // The count and the queue change under the same lock, so a count above zero means there is
        // a frame to dequeue.
        FScopeLock Lock(&FramesLock);
        if (QueuedFrames > 0)
        {
          --QueuedFrames;
          bTook = Frames.Dequeue(Frame);
        }
      }
      if (bTook)
      {
        Received.push_back(Frame[0]);
        // Triggered after the lock is released and the frame is recorded, so the game thread does
        // not wake up just to block on FramesLock.
        FrameTaken->Trigger();
      }
    }
  });

  for (int32 Index = 0; Index < FrameCount; ++Index)
  {
    {
      FScopeLock Lock(&FramesLock);
      ++QueuedFrames;
      Frames.Enqueue(TArray<int32>{Index, Index * 2});
    }
    // Auto reset makes each wait use up one trigger, so a frame is not posted until the one before
    // it was taken. The 20 s limit turns a lost trigger into a failure instead of a hang.
    ASSERT_TRUE(FrameTaken->Wait(20000)) << "frame " << Index << " was never taken";
  }
  // Cleared after the last frame was taken, so the worker cannot leave the loop with a frame still
  // queued.
  bExporting = false;
  Worker.join();

  ASSERT_EQ(static_cast<int32>(Received.size()), FrameCount);
  for (int32 Index = 0; Index < FrameCount; ++Index)
  {
    EXPECT_EQ(Received[Index], Index);
  }
  EXPECT_EQ(QueuedFrames, 0);
  EXPECT_TRUE(Frames.IsEmpty());
  FPlatformProcess::ReturnSynchEventToPool(FrameTaken);
}

// --- locks and atomics

TEST(CriticalSectionTest, ReentrantAndExclusive)
{
  FCriticalSection Section;
  Section.Lock();
  // The owning thread may enter again, and each successful lock needs its own unlock, hence the
  // two below.
  EXPECT_TRUE(Section.TryLock());
  bool bOtherGotIt = true;
  // Tried from another thread, because on this one it would succeed. Joining at once makes the
  // result readable on the next line.
  std::thread([&] { bOtherGotIt = Section.TryLock(); }).join();
  EXPECT_FALSE(bOtherGotIt);
  Section.Unlock();
  Section.Unlock();
  std::thread([&] {
    bOtherGotIt = Section.TryLock();
    if (bOtherGotIt)
    {
      // The thread that took the section has to release it before it ends, or the counting threads
      // below would block.
      Section.Unlock();
    }
  }).join();
  EXPECT_TRUE(bOtherGotIt);

  // A plain integer on purpose: the total of 4 × 20000 comes out right only if the lock keeps the
  // increments apart.
  int64 Counter = 0;
  std::vector<std::thread> Threads;
  for (int Index = 0; Index < 4; ++Index)
  {
    Threads.emplace_back([&] {
      for (int Round = 0; Round < 20000; ++Round)
      {
        FScopeLock Lock(&Section);
        ++Counter;
      }
    });
  }
  for (std::thread& Thread : Threads)
  {
    Thread.join();
  }
  EXPECT_EQ(Counter, 80000);
}

TEST(PlatformAtomicsTest, InterlockedOperations)
{
  volatile int32 Value = 5;
  // Increment and decrement return the new value, whereas the exchanges below return the old one.
  EXPECT_EQ(FPlatformAtomics::InterlockedIncrement(&Value), 6);
  EXPECT_EQ(FPlatformAtomics::InterlockedDecrement(&Value), 5);
  EXPECT_EQ(FPlatformAtomics::InterlockedExchange(&Value, 9), 5);
  EXPECT_EQ(Value, 9);
  // Stored only when the value is the comparand; the old value comes back either way.
  EXPECT_EQ(FPlatformAtomics::InterlockedCompareExchange(&Value, 1, 7), 9);
  EXPECT_EQ(Value, 9);
  EXPECT_EQ(FPlatformAtomics::InterlockedCompareExchange(&Value, 1, 9), 9);
  EXPECT_EQ(Value, 1);

  // The 64-bit overload, with no lock: 80000 is reached only if no increment is lost between the
  // threads.
  volatile int64 Shared = 0;
  std::vector<std::thread> Threads;
  for (int Index = 0; Index < 4; ++Index)
  {
    Threads.emplace_back([&] {
      for (int Round = 0; Round < 20000; ++Round)
      {
        FPlatformAtomics::InterlockedIncrement(&Shared);
      }
    });
  }
  for (std::thread& Thread : Threads)
  {
    Thread.join();
  }
  EXPECT_EQ(Shared, 80000);
}

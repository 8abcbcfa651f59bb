// The named member threads: one body per name at a time with the first joined at the replacement,
// letter case ignored in names, a failed start reported, the registry operations, and a clean exit
// while workers still run or wait on the export's event and pipe.
#include "ExportFrameQueue.h"
#include "HAL/PlatformProcess.h"
#include "MemberRunnable.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace
{
// Each test passes a member function of a shared owner to StartMemberRunnable under a name, then
// checks the registry and the owner's atomic counters, which the worker writes and the test thread
// reads. One body ends by itself after a sleep, the other only when a stop is requested on its
// thread. The workers use the owner through a raw pointer, so the fixture stops them in its
// teardown, before its owner member is destroyed. The exit case runs in a child process with
// static owners instead.
struct FWorkerOwner
{
  std::atomic<int32> Running{0};
  std::atomic<int32> MostAtOnce{0};
  std::atomic<int32> Finished{0};
  std::atomic<uint32> BodyThreadId{0};
  float BodySeconds = 0.2f;

  void TimedBody()
  {
    const int32 Now = ++Running;
    int32 Seen = MostAtOnce.load();
    // Raises the maximum without a lock. A failed exchange reloads Seen, so the loop ends once Now
    // is stored or another thread has stored at least as much. Two bodies in turn both see Now 1
    // and leave 1; overlapping ones would leave 2.
    while (Now > Seen && !MostAtOnce.compare_exchange_weak(Seen, Now))
    {
    }
    BodyThreadId = static_cast<uint32>(syscall(SYS_gettid));
    FPlatformProcess::Sleep(BodySeconds);
    --Running;
    ++Finished;
  }

  void UntilStopped()
  {
    // Running is not lowered again here, so for this body it counts starts.
    ++Running;
    while (!FMemberRunnable::IsStopRequestedOnThisThread())
    {
      FPlatformProcess::Sleep(0.005f);
    }
    ++Finished;
  }
};

class MemberRunnableTest : public ::testing::Test
{
protected:
  void TearDown() override { StopAllNamedRunnables(); }
  FWorkerOwner Owner;
};

TEST_F(MemberRunnableTest, ASecondStartUnderOneNameJoinsTheFirstSoOnlyOneBodyRunsAtATime)
{
  ASSERT_TRUE(StartMemberRunnable(&Owner, &FWorkerOwner::TimedBody, u"ExportVideoThread"));
  FMemberRunnable* First = FindNamedRunnable(u"ExportVideoThread");
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->GetThread()->GetThreadName(), FString(u"ExportVideoThread"));
  // The wait must outlast the pause before the body yet end within its 0.2 seconds, or Running
  // would not be 1.
  FPlatformProcess::Sleep(0.08f);
  ASSERT_EQ(Owner.Running.load(), 1) << "the body runs after its short pause";

  ASSERT_TRUE(StartMemberRunnable(&Owner, &FWorkerOwner::TimedBody, u"exportvideothread"));
  // Read without waiting: Finished can be relied on to be 1 here only because the second start
  // joined the first thread.
  EXPECT_EQ(Owner.Finished.load(), 1) << "the first body ended before the second start returned";
  EXPECT_EQ(GNamedRunnables.Num(), 1);
  FMemberRunnable* Second = FindNamedRunnable(u"EXPORTVIDEOTHREAD");
  ASSERT_NE(Second, nullptr);
  // The new spelling shows that the entry was replaced, not kept.
  EXPECT_EQ(Second->GetThread()->GetThreadName(), FString(u"exportvideothread"));

  DestroyNamedRunnable(u"ExportVideoThread");
  EXPECT_EQ(Owner.Finished.load(), 2) << "destroying joins";
  EXPECT_EQ(Owner.MostAtOnce.load(), 1);
  EXPECT_NE(Owner.BodyThreadId.load(), static_cast<uint32>(syscall(SYS_gettid)));
  EXPECT_EQ(FindNamedRunnable(u"ExportVideoThread"), nullptr);
}

TEST_F(MemberRunnableTest, AFailedStartIsReportedKeepsNothingAndNeverRunsTheBody)
{
  // The switch is global, so it is turned back on before the checks and later tests can start
  // threads.
  FPlatformProcess::SetSupportsMultithreading(false);
  const bool bStarted = StartMemberRunnable(&Owner, &FWorkerOwner::TimedBody, u"ExportVideoThread");
  FPlatformProcess::SetSupportsMultithreading(true);
  EXPECT_FALSE(bStarted);
  EXPECT_EQ(FindNamedRunnable(u"ExportVideoThread"), nullptr);
  EXPECT_EQ(RequestNamedRunnableStop(u"ExportVideoThread"), 0);
  // Gives a wrongly started body time to raise Running.
  FPlatformProcess::Sleep(0.05f);
  EXPECT_EQ(Owner.Running.load() + Owner.Finished.load(), 0);
}

TEST_F(MemberRunnableTest, AStopRequestGivesTheThreadIdAndEndsABodyThatWatchesIt)
{
  EXPECT_EQ(RequestNamedRunnableStop(u"absent"), 0);
  StopNamedRunnable(u"absent");
  ExitNamedRunnable(u"absent");
  DestroyNamedRunnable(u"absent");

  ASSERT_TRUE(StartMemberRunnable(&Owner, &FWorkerOwner::UntilStopped, FString()));
  FMemberRunnable* Runnable = FindNamedRunnable(FString());
  ASSERT_NE(Runnable, nullptr) << "an empty name is a key like any other";
  EXPECT_EQ(Runnable->GetThread()->GetThreadName(), FString());
  const uint32 ThreadId = Runnable->GetThread()->GetThreadID();
  EXPECT_EQ(RequestNamedRunnableStop(FString()), static_cast<int32>(ThreadId));
  DestroyNamedRunnable(FString());
  EXPECT_EQ(Owner.Finished.load(), 1);
  EXPECT_EQ(GNamedRunnables.Num(), 0);
}

TEST(MemberRunnableExit, TheProcessEndsCleanlyWhileWorkersRunAndWaitOnTheExport)
{
  // This style runs the test binary afresh for the child instead of only forking, which suits code
  // that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static FWorkerOwner Looping;
        static struct FWaiter
        {
          void OnEvent()
          {
            while (!FMemberRunnable::IsStopRequestedOnThisThread())
            {
              // The stop flag is read only between waits, so a worker blocked here notices a stop
              // only after the event wakes it.
              GExportFrameEvent->Wait();
            }
          }
          void OnPipe() { GExportVideoPipe.OpenConnection(); }
        } Waiter;
        const FString PipeName = FString::Printf(u"\\\\.\\Pipe\\h22exit%d", static_cast<int32>(getpid()));
        if (!GExportVideoPipe.Create(PipeName, true, false) ||
            !StartMemberRunnable(&Looping, &FWorkerOwner::UntilStopped, u"Looping") ||
            !StartMemberRunnable(&Waiter, &FWaiter::OnEvent, u"ExportVideoThread") ||
            !StartMemberRunnable(&Waiter, &FWaiter::OnPipe, u"PipeWriter"))
        {
          // Ends at once without static destructors, and code 2 keeps a failed setup apart from
          // the expected 0.
          std::_Exit(2);
        }
        FPlatformProcess::Sleep(0.1f);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
}  // namespace

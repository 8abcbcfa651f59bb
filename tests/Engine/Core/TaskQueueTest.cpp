// The game-thread task queue: work posted from any thread runs at the next pump, on the game
// thread, in the order it was posted.
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Every test here shares one process-wide queue and one notion of which thread is the game thread,
// so the fixture puts both into a known state around each test.
class TaskQueueTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // Claimed before pumping, so that tasks left in the queue run on this thread and are not
    // counted by the test's own pumps.
    FGameThreadTasks::SetGameThread();
    FGameThreadTasks::Pump();
  }
  // A test may hand the role to another thread, as the last one does, so this thread takes it back
  // for whatever runs next.
  void TearDown() override { FGameThreadTasks::SetGameThread(); }
};
}  // namespace

TEST_F(TaskQueueTest, TasksFromWorkersRunOnPumpInOrderOnTheGameThread)
{
  std::vector<int> Order;
  std::vector<bool> RanOnGameThread;
  bool bWorkerWasGameThread = true;
  std::thread Worker([&] {
    bWorkerWasGameThread = IsInGameThread();
    for (int Index = 0; Index < 10; ++Index)
    {
      // Index is copied because the loop variable is gone by the time the pump runs; the vectors
      // are captured by reference and outlive the pump.
      AsyncTask(ENamedThreads::GameThread, [&, Index] {
        Order.push_back(Index);
        RanOnGameThread.push_back(IsInGameThread());
      });
    }
  });
  // After the join all ten tasks are posted and the worker's writes can be read without a lock.
  Worker.join();

  EXPECT_TRUE(IsInGameThread());
  EXPECT_FALSE(bWorkerWasGameThread);
  EXPECT_TRUE(Order.empty()) << "nothing runs before the pump";
  EXPECT_EQ(FGameThreadTasks::Pump(), 10);
  EXPECT_EQ(Order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(RanOnGameThread, std::vector<bool>(10, true));
  EXPECT_EQ(FGameThreadTasks::Pump(), 0);
}

TEST_F(TaskQueueTest, TaskPostedByATaskWaitsForTheNextPump)
{
  std::vector<int> Order;
  AsyncTask(ENamedThreads::GameThread, [&] {
    Order.push_back(1);
    // Posted while the first pump is running, so it lands after task 2 and is left for the second
    // pump.
    AsyncTask(ENamedThreads::GameThread, [&] { Order.push_back(3); });
  });
  AsyncTask(ENamedThreads::GameThread, [&] { Order.push_back(2); });
  // An empty function is accepted but not counted: three posts are made before the pump, which
  // returns 2.
  AsyncTask(ENamedThreads::GameThread, TFunction<void()>());

  EXPECT_EQ(FGameThreadTasks::Pump(), 2);
  EXPECT_EQ(Order, (std::vector<int>{1, 2}));
  EXPECT_EQ(FGameThreadTasks::Pump(), 1);
  EXPECT_EQ(Order, (std::vector<int>{1, 2, 3}));
}

TEST_F(TaskQueueTest, AnotherThreadCanBecomeTheGameThread)
{
  bool bGameThreadThere = false;
  int32 RunThere = 0;
  // Posted while this thread is the game thread, yet it runs on whichever thread holds that role
  // at the pump.
  AsyncTask(ENamedThreads::GameThread, [&] { bGameThreadThere = IsInGameThread(); });
  std::thread Loop([&] {
    FGameThreadTasks::SetGameThread();
    RunThere = FGameThreadTasks::Pump();
  });
  Loop.join();
  EXPECT_EQ(RunThere, 1);
  EXPECT_TRUE(bGameThreadThere);
  EXPECT_FALSE(IsInGameThread());
}

#include "RenderingThread.h"

#include "HAL/IConsoleManager.h"
#include "HighResScreenshot.h"
#include "Modules/ModuleManager.h"
#include "RendererModule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// What the commands of a test saw, in the order they ran.
struct FRecord
{
  std::mutex Mutex;
  std::vector<int> Order;
  std::vector<std::thread::id> Threads;
  std::vector<bool> InRenderingThread;

  void Add(int Value)
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    Order.push_back(Value);
    Threads.push_back(std::this_thread::get_id());
    InRenderingThread.push_back(IsInRenderingThread());
  }
};

void EnqueueRecord(FRecord* Record, int Value)
{
  struct FArgs
  {
    FRecord* Record;
    int Value;
  };
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(RecordCommand, FArgs, Args, (FArgs{Record, Value}),
                                             { Args.Record->Add(Args.Value); });
}

class RenderingThreadTest : public testing::Test
{
protected:
  void TearDown() override { StopRenderingThread(); }
};
}  // namespace

// The commands run one after another in the order they were queued, all on one thread that is not
// the game thread, and FlushRenderingCommands returns only after the last one ran.
TEST_F(RenderingThreadTest, CommandsRunInOrderOnTheRenderThreadAndFlushWaitsForThem)
{
  StartRenderingThread();
  ASSERT_TRUE(IsThreadedRendering());
  EXPECT_FALSE(IsInRenderingThread());

  FRecord Record;
  std::atomic<bool> bSlowCommandDone{false};
  // A slow first command: whatever follows must wait for it.
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(SlowCommand, std::atomic<bool>*, Done, &bSlowCommandDone, {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Done->store(true);
  });
  for (int I = 0; I < 200; ++I)
  {
    EnqueueRecord(&Record, I);
  }
  FlushRenderingCommands();

  EXPECT_TRUE(bSlowCommandDone.load());
  std::lock_guard<std::mutex> Lock(Record.Mutex);
  ASSERT_EQ(Record.Order.size(), 200u);
  for (int I = 0; I < 200; ++I)
  {
    EXPECT_EQ(Record.Order[I], I);
    EXPECT_EQ(Record.Threads[I], Record.Threads[0]);
    EXPECT_TRUE(Record.InRenderingThread[I]);
  }
  EXPECT_NE(Record.Threads[0], std::this_thread::get_id());
}

// The parameter is taken when the command is queued, not when it runs.
TEST_F(RenderingThreadTest, TheParameterIsCopiedWhenQueued)
{
  StartRenderingThread();
  std::atomic<int> Seen{-1};
  int Value = 7;
  struct FArgs
  {
    std::atomic<int>* Seen;
    int Value;
  };
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(CopyCommand, FArgs, Args, (FArgs{&Seen, Value}),
                                             { Args.Seen->store(Args.Value); });
  Value = 8;
  FlushRenderingCommands();
  EXPECT_EQ(Seen.load(), 7);
}

// Without a render thread a command runs at once on the caller's thread, and flushing has nothing
// to wait for.
TEST_F(RenderingThreadTest, WithoutARenderThreadCommandsRunAtOnce)
{
  ASSERT_FALSE(IsThreadedRendering());
  EXPECT_TRUE(IsInRenderingThread());
  FRecord Record;
  EnqueueRecord(&Record, 1);
  ASSERT_EQ(Record.Order.size(), 1u);
  EXPECT_EQ(Record.Threads[0], std::this_thread::get_id());
  EXPECT_TRUE(Record.InRenderingThread[0]);
  FlushRenderingCommands();
}

// A command queued by a command runs at once on the render thread, so a flush from the render
// thread cannot wait for itself.
TEST_F(RenderingThreadTest, ACommandQueuedOnTheRenderThreadRunsAtOnce)
{
  StartRenderingThread();
  FRecord Record;
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(OuterCommand, FRecord*, Target, &Record, {
    EnqueueRecord(Target, 1);
    FlushRenderingCommands();
    Target->Add(2);
  });
  FlushRenderingCommands();
  std::lock_guard<std::mutex> Lock(Record.Mutex);
  ASSERT_EQ(Record.Order, (std::vector<int>{1, 2}));
  EXPECT_EQ(Record.Threads[0], Record.Threads[1]);
}

// Stopping runs what is still queued before the thread ends; a later start gives a new thread.
TEST_F(RenderingThreadTest, StoppingRunsWhatIsQueuedAndTheThreadCanStartAgain)
{
  StartRenderingThread();
  FRecord Record;
  for (int I = 0; I < 50; ++I)
  {
    EnqueueRecord(&Record, I);
  }
  StopRenderingThread();
  EXPECT_FALSE(IsThreadedRendering());
  EXPECT_EQ(Record.Order.size(), 50u);

  StartRenderingThread();
  EnqueueRecord(&Record, 50);
  FlushRenderingCommands();
  std::lock_guard<std::mutex> Lock(Record.Mutex);
  ASSERT_EQ(Record.Order.size(), 51u);
  EXPECT_NE(Record.Threads[50], std::this_thread::get_id());
}

// The module starts the render thread (unless the setting is off) and registers "HighResShot";
// shutting it down undoes both.
TEST_F(RenderingThreadTest, TheModuleStartsAndStopsTheRenderThread)
{
  EXPECT_TRUE(FModuleManager::Get().LoadModule(TEXT("Renderer")) != nullptr);
  EXPECT_TRUE(IsThreadedRendering());
  EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(TEXT("HighResShot 64x32")));
  EXPECT_TRUE(GIsHighResScreenshot);
  GIsHighResScreenshot = false;
  FModuleManager::Get().UnloadModulesAtShutdown();
  EXPECT_FALSE(IsThreadedRendering());
  EXPECT_FALSE(IConsoleManager::Get().ProcessUserConsoleInput(TEXT("HighResShot 64x32")));

  GUseThreadedRendering = false;
  FRendererModule Module;
  Module.StartupModule();
  EXPECT_FALSE(IsThreadedRendering());
  Module.ShutdownModule();
  GUseThreadedRendering = true;
}

// The renderer's console variables belong to the renderer and exist whenever it is linked in,
// before its module loads; the game sets them through console lines.
TEST_F(RenderingThreadTest, TheRendererOwnsItsConsoleVariables)
{
  IConsoleManager& Console = IConsoleManager::Get();
  ASSERT_FALSE(FModuleManager::Get().IsModuleLoaded(TEXT("Renderer")));
  ASSERT_EQ(Console.FindConsoleVariable(TEXT("r.ScreenPercentage")), &CVarScreenPercentage.AsVariable());
  ASSERT_EQ(Console.FindConsoleVariable(TEXT("r.SetRes")), &CVarSetRes.AsVariable());
  EXPECT_EQ(CVarScreenPercentage.GetValueOnGameThread(), 100.0f);
  EXPECT_TRUE(CVarSetRes.GetValueOnGameThread().IsEmpty());

  EXPECT_TRUE(Console.ProcessUserConsoleInput(TEXT("r.ScreenPercentage 80")));
  EXPECT_TRUE(Console.ProcessUserConsoleInput(TEXT("r.SetRes 1920x1080")));
  EXPECT_EQ(CVarScreenPercentage.GetValueOnGameThread(), 80.0f);
  EXPECT_EQ(CVarSetRes.GetValueOnGameThread(), FString(TEXT("1920x1080")));
  CVarScreenPercentage->Set(100.0f);
  CVarSetRes->Set(TEXT(""));
}


// The export's frame queue on the game's pixel frames: order, an empty take, empty frames, and one
// producer and one consumer handing numbered frames over under the frame lock.
#include "ExportFrameQueue.h"
#include "HAL/CriticalSection.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Builds recognisable frames and passes them through the one global export queue, first on a
// single thread, then between two. The number is split over red and green, so 300 becomes 44 and 1
// and frames past 255 stay distinct, while blue holds the pixel's index. Both tests share the
// queue and must leave it empty for whatever runs next.
TArray<FColor> Frame(int32 Number, int32 Pixels = 4)
{
  TArray<FColor> Colors;
  for (int32 Index = 0; Index < Pixels; ++Index)
  {
    Colors.Add(FColor(uint8(Number), uint8(Number >> 8), uint8(Index), 255));
  }
  return Colors;
}

TEST(ExportFrameQueue, FramesComeOutInOrderAndAnEmptyTakeLeavesTheCallersFrame)
{
  TArray<FColor> Out = Frame(99);
  ASSERT_FALSE(GExportFrameQueue.Dequeue(Out));
  EXPECT_EQ(Out, Frame(99));

  ASSERT_TRUE(GExportFrameQueue.Enqueue(Frame(1)));
  ASSERT_TRUE(GExportFrameQueue.Enqueue(TArray<FColor>()));
  ASSERT_TRUE(GExportFrameQueue.Enqueue(Frame(2)));
  ASSERT_TRUE(GExportFrameQueue.Dequeue(Out));
  EXPECT_EQ(Out, Frame(1));
  ASSERT_TRUE(GExportFrameQueue.Dequeue(Out));
  EXPECT_EQ(Out.Num(), 0) << "an empty frame replaces the caller's";
  ASSERT_TRUE(GExportFrameQueue.Dequeue(Out));
  EXPECT_EQ(Out, Frame(2));
  EXPECT_TRUE(GExportFrameQueue.IsEmpty());
}

TEST(ExportFrameQueue, AWorkerTakesEveryFrameInOrderUnderTheLock)
{
  constexpr int32 Frames = 2000;
  // A plain integer is enough because both threads change it only under the frame lock, and the
  // final read comes after the join.
  int32 Queued = 0;
  bool bInOrder = true;
  std::thread Consumer([&] {
    int32 Next = 0;
    // The consumer polls without waiting and leaves only after 2000 successful takes.
    while (Next < Frames)
    {
      TArray<FColor> Out;
      bool bTaken;
      {
        FScopeLock Lock(&GExportFrameLock);
        bTaken = GExportFrameQueue.Dequeue(Out);
        Queued -= bTaken ? 1 : 0;
      }
      if (bTaken)
      {
        // A mismatch stays recorded, yet the loop goes on draining so that the join can return.
        // Comparing outside the lock keeps the producer from waiting on it.
        bInOrder = bInOrder && Out == Frame(Next, 64);
        ++Next;
        GExportFrameEvent->Trigger();
      }
    }
  });
  for (int32 Number = 0; Number < Frames; ++Number)
  {
    FScopeLock Lock(&GExportFrameLock);
    GExportFrameQueue.Enqueue(Frame(Number, 64));
    ++Queued;
  }
  Consumer.join();
  EXPECT_TRUE(bInOrder);
  EXPECT_EQ(Queued, 0);
  EXPECT_TRUE(GExportFrameQueue.IsEmpty());
  EXPECT_TRUE(GExportFrameEvent->Wait(0)) << "the worker's signal waits for the game thread";
}
}  // namespace

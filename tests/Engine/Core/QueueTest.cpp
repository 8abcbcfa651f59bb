/*
 * Checks TQueue as a first-in, first-out hand-over of arrays, first on one thread and then between
 * two. Items come back through an out parameter, which a failed Dequeue must leave alone and a
 * successful one must replace whole, allocation included.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(Queue, FramesComeOutInOrder)
{
  TQueue<TArray<FColor>> Frames;
  EXPECT_TRUE(Frames.IsEmpty());
  TArray<FColor> Out;
  Out.Add(FColor::Red);
  EXPECT_FALSE(Frames.Dequeue(Out));
  EXPECT_EQ(Out.Num(), 1);  // untouched when empty

  // Sizes 1, 2 and 3 with red 0, 1 and 2 let both the length and the first pixel reveal a wrong
  // order.
  for (uint8 Index = 0; Index < 3; ++Index)
  {
    TArray<FColor> Frame;
    Frame.Init(FColor(Index, 0, 0), Index + 1);
    EXPECT_TRUE(Frames.Enqueue(Frame));
  }
  TArray<FColor> Peeked;
  EXPECT_TRUE(Frames.Peek(Peeked));
  EXPECT_EQ(Peeked.Num(), 1);
  for (uint8 Index = 0; Index < 3; ++Index)
  {
    ASSERT_TRUE(Frames.Dequeue(Out));
    EXPECT_EQ(Out.Num(), Index + 1);
    EXPECT_EQ(Out.Max(), Out.Num());  // the caller's buffer holds exactly the frame
    EXPECT_EQ(Out[0].R, Index);
  }
  EXPECT_TRUE(Frames.IsEmpty());
  EXPECT_FALSE(Frames.Pop());
}

TEST(Queue, AnEmptyFrameReplacesTheCallersBuffer)
{
  TQueue<TArray<FColor>> Frames;
  Frames.Enqueue(TArray<FColor>());
  TArray<FColor> Out;
  Out.Init(FColor::White, 100);
  ASSERT_TRUE(Frames.Dequeue(Out));
  EXPECT_EQ(Out.Num(), 0);
  EXPECT_EQ(Out.Max(), 0);  // the previous buffer is released

  Frames.Enqueue(TArray<FColor>());
  Frames.Enqueue(TArray<FColor>());
  Frames.Empty();
  EXPECT_TRUE(Frames.IsEmpty());
  Frames.Enqueue(TArray<FColor>());  // left for the destructor to free
}

TEST(Queue, HandsItemsFromOneThreadToAnother)
{
  constexpr int32 Count = 100000;
  TQueue<TArray<int32>> Queue;
  std::thread Producer([&Queue] {
    for (int32 Index = 0; Index < Count; ++Index)
    {
      TArray<int32> Item;
      Item.Add(Index);
      // The negated copy ties the two elements together, so a half-written item would show.
      Item.Add(-Index);
      Queue.Enqueue(std::move(Item));
    }
  });
  int32 Expected = 0;
  bool bInOrder = true;
  while (Expected < Count)
  {
    TArray<int32> Item;
    if (Queue.Dequeue(Item))
    {
      bInOrder = bInOrder && Item.Num() == 2 && Item[0] == Expected && Item[1] == -Expected;
      ++Expected;
    }
    else
    {
      // Empty here means just that the producer is behind, so the loop ends on the count.
      std::this_thread::yield();
    }
  }
  // Join first: destroying a joinable std::thread terminates the program.
  Producer.join();
  EXPECT_TRUE(bInOrder);
  EXPECT_TRUE(Queue.IsEmpty());
}

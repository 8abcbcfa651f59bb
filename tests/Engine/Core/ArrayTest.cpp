/*
 * Checks the behaviour of TArray through its public calls: the indices that adding and finding
 * return, the order left after removals and sorts, when the memory block is kept or released, and
 * which misuses end the process. Each test builds its own arrays, so no state passes between
 * tests, but inside a test the steps build on one another and a new line can change the numbers
 * expected further down. FRecord supplies elements that own memory, which plain integers would not
 * exercise.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A record shaped like the game's: strings next to plain values.
struct FRecord
{
  int32 Id = 0;
  FString Name;
  // FString's == ignores case and would accept names that differ only in case, so Equals is called
  // instead.
  bool operator==(const FRecord& Other) const { return Id == Other.Id && Name.Equals(Other.Name); }
};

// The parentheses of this call keep the commas of a braced list inside one macro argument, which
// EXPECT_EQ needs.
TArray<int32> Numbers(std::initializer_list<int32> Values)
{
  return TArray<int32>(Values);
}
}  // namespace

TEST(Array, AddingReturnsIndices)
{
  TArray<FString> Names;
  EXPECT_EQ(Names.Add(TEXT("a")), 0);
  EXPECT_EQ(Names.Add(FString("b")), 1);
  EXPECT_EQ(Names.Emplace(3, u"cdef"), 2);
  EXPECT_EQ(ToUtf8(Names[2]), "cde");
  // A match returns the index of the element already there and adds nothing, so "z" then lands at
  // 3.
  EXPECT_EQ(Names.AddUnique(TEXT("A")), 0);  // FString equality ignores case
  EXPECT_EQ(Names.AddUnique(TEXT("z")), 3);
  EXPECT_EQ(Names.Insert(TEXT("first"), 0), 0);
  EXPECT_EQ(Names.Insert(TEXT("last"), Names.Num()), 5);
  EXPECT_EQ(Names.Num(), 6);
  EXPECT_EQ(ToUtf8(Names[1]), "a");
  EXPECT_EQ(ToUtf8(Names.Last()), "last");
  EXPECT_EQ(ToUtf8(Names.Last(1)), "z");

  TArray<int32> Zeros;
  Zeros.Add(7);
  // The result is the index of the first new element: 1 after the single 7, then 4 after three
  // zeros.
  EXPECT_EQ(Zeros.AddZeroed(3), 1);
  EXPECT_EQ(Zeros.AddDefaulted(2), 4);
  EXPECT_EQ(Zeros, Numbers({7, 0, 0, 0, 0, 0}));
  Zeros.SetNum(8);
  EXPECT_EQ(Zeros.Last(), 0);
  Zeros.SetNum(2);
  EXPECT_EQ(Zeros, Numbers({7, 0}));
}

TEST(Array, AddingAnElementOfTheSameArraySurvivesGrowth)
{
  TArray<FString> Names;
  Names.Add(TEXT("grown"));
  for (int32 Round = 0; Round < 40; ++Round)
  {
    Names.Add(Names[0]);  // the array reallocates while Names[0] is the source
    // The source is an element that the insertion itself shifts, so its value must survive the
    // move as well as a reallocation.
    Names.Insert(Names.Last(), 0);
  }
  for (const FString& Name : Names)
  {
    ASSERT_EQ(ToUtf8(Name), "grown");
  }
  Names.Append(Names);
  // One name plus 40 rounds of two gives 81, and appending the array to itself doubles that.
  EXPECT_EQ(Names.Num(), 162);
}

TEST(Array, RemovingAndFinding)
{
  TArray<int32> Values = Numbers({1, 2, 3, 2, 4, 2});
  EXPECT_EQ(Values.Find(2), 1);
  // Starting from -7 shows that a failed Find writes INDEX_NONE rather than leaving the variable
  // alone.
  int32 Index = -7;
  EXPECT_FALSE(Values.Find(9, Index));
  EXPECT_EQ(Index, INDEX_NONE);
  EXPECT_TRUE(Values.Find(4, Index));
  EXPECT_EQ(Index, 4);
  EXPECT_EQ(Values.FindLast(2), 5);
  EXPECT_EQ(Values.IndexOfByKey(3), 2);
  EXPECT_TRUE(Values.Contains(4));
  EXPECT_EQ(*Values.FindByPredicate([](int32 V) { return V > 2; }), 3);
  EXPECT_EQ(Values.FindByPredicate([](int32 V) { return V > 9; }), nullptr);

  EXPECT_EQ(Values.RemoveSingle(2), 1);
  EXPECT_EQ(Values, Numbers({1, 3, 2, 4, 2}));
  // Closing the gap moves 4 into slot 2, where the argument lives; comparing against that slot
  // afterwards would miss the last 2 and return 1.
  EXPECT_EQ(Values.Remove(Values[2]), 2);  // the item is an element of the array
  EXPECT_EQ(Values, Numbers({1, 3, 4}));
  EXPECT_EQ(Values.RemoveSingle(9), 0);
  Values.RemoveAt(0);
  EXPECT_EQ(Values, Numbers({3, 4}));
  Values = Numbers({1, 2, 3, 4, 5, 6});
  Values.RemoveAt(1, 3);
  EXPECT_EQ(Values, Numbers({1, 5, 6}));
  EXPECT_EQ(Values.RemoveAll([](int32 V) { return V >= 5; }), 2);
  EXPECT_EQ(Values, Numbers({1}));
  EXPECT_EQ(Values.Pop(), 1);
  EXPECT_EQ(Values.Num(), 0);

  TArray<int32> Iterated = Numbers({1, 2, 3, 4});
  for (auto It = Iterated.CreateIterator(); It; ++It)
  {
    if (*It % 2 == 0)
    {
      It.RemoveCurrent();
    }
  }
  EXPECT_EQ(Iterated, Numbers({1, 3}));
}

TEST(Array, CopiesAreIndependentAndExactlySized)
{
  TArray<FRecord> Records;
  for (int32 Id = 0; Id < 5; ++Id)
  {
    Records.Add({Id, FString::Printf(TEXT("Mat%d"), Id)});
  }
  EXPECT_GT(Records.Max(), Records.Num());  // growth leaves slack

  TArray<FRecord> Copy(Records);
  EXPECT_EQ(Copy.Max(), 5);
  EXPECT_EQ(Copy, Records);
  Copy[0].Name += TEXT("_changed");
  Copy.RemoveAt(4);
  EXPECT_EQ(ToUtf8(Records[0].Name), "Mat0");
  EXPECT_EQ(Records.Num(), 5);
  EXPECT_NE(Copy[1].Name.GetCharArray().GetData(), Records[1].Name.GetCharArray().GetData());

  TArray<FRecord> Assigned;
  Assigned.Add({9, FString("old")});
  Assigned = Records;
  EXPECT_EQ(Assigned.Max(), 5);
  { TArray<FRecord> Temporary(Records); }
  // The temporary copy has been destroyed by now, and the source's strings must outlive it.
  EXPECT_EQ(ToUtf8(Records[4].Name), "Mat4");

  const TArray<FRecord> Empty;
  const TArray<FRecord> EmptyCopy(Empty);
  EXPECT_EQ(EmptyCopy.Max(), 0);
  EXPECT_EQ(EmptyCopy.GetData(), nullptr);  // copying an empty array allocates nothing
}

TEST(Array, EmptyResetReserveKeepOrReleaseTheBlock)
{
  TArray<int32> Values = Numbers({1, 2, 3});
  Values.Reserve(50);
  EXPECT_EQ(Values.Max(), 50);
  Values.Reset();
  EXPECT_EQ(Values.Num(), 0);
  EXPECT_EQ(Values.Max(), 50);
  Values.Add(1);
  // Unlike Reset, Empty fits the block to the requested capacity, here shrinking it from 50 to 10.
  Values.Empty(10);
  EXPECT_EQ(Values.Max(), 10);
  Values.Empty();
  EXPECT_EQ(Values.Max(), 0);
  EXPECT_EQ(Values.GetData(), nullptr);
  Values.Init(4, 3);
  EXPECT_EQ(Values, Numbers({4, 4, 4}));
}

TEST(Array, SortingAndAppending)
{
  TArray<FString> Names = {FString("beta"), FString("Alpha"), FString("gamma")};
  Names.Sort();
  EXPECT_EQ(ToUtf8(Names[0]), "Alpha");  // FString order ignores case
  Names.Sort([](const FString& A, const FString& B) { return A.Len() < B.Len(); });
  // The other two names tie at length 5, so only the first place is certain.
  EXPECT_EQ(Names[0].Len(), 4);

  TArray<FRecord> Records = {{2, FString("a")}, {1, FString("b")}, {2, FString("c")}, {1, FString("d")}};
  Records.StableSort([](const FRecord& A, const FRecord& B) { return A.Id < B.Id; });
  // Ids 2, 1, 2, 1 sort to b, d, then a, c, with equal ids keeping their earlier order.
  EXPECT_EQ(ToUtf8(Records[0].Name) + ToUtf8(Records[1].Name) + ToUtf8(Records[2].Name) + ToUtf8(Records[3].Name), "bdac");

  int32 Storage[] = {3, 1, 2};
  TArray<int32*> Pointers = {&Storage[0], &Storage[1], &Storage[2]};
  Pointers.Sort();  // by the pointed-to values
  EXPECT_EQ(*Pointers[0], 1);
  EXPECT_EQ(*Pointers[2], 3);

  TArray<int32> Values = Numbers({1});
  Values.Append(Numbers({2, 3}));
  Values += Numbers({4});
  Values.Append(Values.GetData(), 2);
  EXPECT_EQ(Values, Numbers({1, 2, 3, 4, 1, 2}));
  TArray<bool> Flags;
  Flags.Add(true);
  Flags.AddZeroed();
  EXPECT_TRUE(Flags[0]);
  EXPECT_FALSE(Flags[1]);
}

TEST(ArrayDeathTest, BadIndicesAreFatal)
{
  TArray<int32> Values = Numbers({1, 2, 3});
  // Each death statement runs in a child process, so Values still holds three elements for the
  // next one.
  EXPECT_DEATH(Values[3] = 0, "Array index out of bounds: 3 from an array of size 3");
  EXPECT_DEATH(Values[-1] = 0, "Array index out of bounds: -1");
  // Index 2 is valid, but two elements from there would reach past the end.
  EXPECT_DEATH(Values.RemoveAt(2, 2), "out of bounds");
  EXPECT_DEATH(Values.Insert(5, 4), "Insert index out of bounds");
  EXPECT_DEATH(TArray<int32>().Pop(), "Array index out of bounds");
  EXPECT_DEATH(TArray<int32>().Last(), "Array index out of bounds");
  EXPECT_DEATH(
    {
      for (int32 Value : Values)
      {
        Values.Add(Value);
      }
    },
    "Array has changed during ranged-for iteration");
}

/*
 * Checks that names are equal whatever their letter case, that the empty name has several
 * spellings, and that threads making equal names at once get equal indices. Names live in a table
 * shared by the whole process, so the tests use a prefix of their own to be the first to spell
 * them.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(NameTypes, ComparesWithoutCaseAndKeepsTheFirstSpelling)
{
  const FName First(TEXT("NameTypesTest_UvScale"));
  const FName Second("nametypestest_UVSCALE");
  const FName Third(FString(TEXT("NAMETYPESTEST_uvscale")));
  EXPECT_EQ(First, Second);
  EXPECT_EQ(Second, Third);
  // Equal names must hash alike, or a hashed container would miss a name spelled in another case.
  EXPECT_EQ(GetTypeHash(First), GetTypeHash(Third));
  EXPECT_EQ(ToUtf8(Third.ToString()), "NameTypesTest_UvScale");
  EXPECT_TRUE(Second == TEXT("NAMETYPESTEST_UVSCALE"));
  EXPECT_NE(First, FName(TEXT("NameTypesTest_UvRota")));
  EXPECT_LT(FName(TEXT("NameTypesTest_A")).Compare(FName(TEXT("nametypestest_b"))), 0);
  EXPECT_EQ(ToUtf8(FName("中文名").ToString()), "中文名");
}

TEST(NameTypes, NoneIsTheEmptyName)
{
  EXPECT_TRUE(FName().IsNone());
  EXPECT_TRUE(FName(NAME_None).IsNone());
  EXPECT_TRUE(FName(TEXT("")).IsNone());
  EXPECT_TRUE(FName(TEXT("none")).IsNone());
  EXPECT_EQ(FName(), NAME_None);
  EXPECT_EQ(ToUtf8(FName(NAME_None).ToString()), "None");
  EXPECT_FALSE(FName(TEXT("Tag")).IsNone());
}

TEST(NameTypes, ThreadsMakingTheSameNamesAgreeOnOneEntry)
{
  constexpr int32 ThreadCount = 8;
  constexpr int32 NamesPerThread = 500;
  // There is one inner vector per thread, made before the threads start. Each thread appends only
  // to its own, so no lock is needed.
  std::vector<std::vector<int32>> Indices(ThreadCount);
  std::vector<std::thread> Threads;
  for (int32 Thread = 0; Thread < ThreadCount; ++Thread)
  {
    Threads.emplace_back([Thread, &Indices] {
      for (int32 Index = 0; Index < NamesPerThread; ++Index)
      {
        // Each thread spells the names in its own case.
        FString Text = FString::Printf(TEXT("NameTypesTest_Thread_%d"), Index);
        Text = Thread % 2 ? Text.ToUpper() : Text.ToLower();
        Indices[Thread].push_back(FName(Text).GetComparisonIndex());
      }
    });
  }
  for (std::thread& Thread : Threads)
  {
    Thread.join();
  }
  // Thread 0 spelled the names in lower case and thread 1 in upper case, so equal lists show one
  // index per name whatever the spelling.
  for (int32 Thread = 1; Thread < ThreadCount; ++Thread)
  {
    EXPECT_EQ(Indices[Thread], Indices[0]);
  }
}

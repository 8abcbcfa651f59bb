/*
 * Checks the map and set containers: keys that ignore letter case, and an iteration order that
 * follows insertion and survives replacement and removal. The tests change a container and then
 * compare its contents in order, since lookups alone would not reveal a moved entry. Missing keys
 * are tried through the different lookups, which answer with null, a default value, a new entry or
 * a fatal error.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Joins the entries in iteration order, so one comparison covers order, key spelling and values,
// as in "Other=2 New=0 ".
std::string Keys(const TMap<FString, int32>& Map)
{
  std::string Result;
  for (const auto& Pair : Map)
  {
    Result += ToUtf8(Pair.Key) + "=" + std::to_string(Pair.Value) + " ";
  }
  return Result;
}
}  // namespace

TEST(Map, StringKeysIgnoreCaseAndAddReplacesInPlace)
{
  // The named-thread map: a second start under a name in other letter case is the same entry.
  TMap<FString, int32> Threads;
  EXPECT_EQ(Threads.Add(TEXT("ExportVideoThread"), 1), 1);
  Threads.Add(TEXT("Other"), 2);
  Threads.Add(TEXT("exportvideothread"), 3);
  EXPECT_EQ(Threads.Num(), 2);
  EXPECT_EQ(Keys(Threads), "exportvideothread=3 Other=2 ");  // same place, the new key's spelling
  ASSERT_NE(Threads.Find(TEXT("EXPORTVIDEOTHREAD")), nullptr);
  EXPECT_EQ(*Threads.Find(TEXT("EXPORTVIDEOTHREAD")), 3);
  EXPECT_EQ(Threads.Find(TEXT("Missing")), nullptr);
  EXPECT_TRUE(Threads.Contains(TEXT("OTHER")));

  // Returns a reference into the map, so the assignment below changes the stored value. A missing
  // key is added with the value 0.
  int32& Existing = Threads.FindOrAdd(TEXT("OTHER"));
  EXPECT_EQ(Existing, 2);
  Existing = 20;
  EXPECT_EQ(Threads[TEXT("other")], 20);
  EXPECT_EQ(Threads.FindOrAdd(TEXT("New")), 0);
  // FindOrAdd was given OTHER, yet the key still reads Other: only Add takes over the new
  // spelling.
  EXPECT_EQ(Keys(Threads), "exportvideothread=3 Other=20 New=0 ");
  // FindRef returns a default for a missing key.
  EXPECT_EQ(Threads.FindRef(TEXT("nope")), 0);
  EXPECT_EQ(Threads.FindRef(TEXT("new")), 0);
}

TEST(Map, RemovalKeepsTheOrderOfTheRest)
{
  TMap<FString, int32> Map;
  for (int32 Index = 0; Index < 40; ++Index)
  {
    Map.Add(FString::Printf(TEXT("k%d"), Index), Index);
  }
  EXPECT_EQ(Map.Remove(TEXT("K0")), 1);
  EXPECT_EQ(Map.Remove(TEXT("k0")), 0);
  // Removes through the iterator while looping; the loop still steps forward normally afterwards.
  // With k0 gone, the multiples of 3 from 3 to 39 are 13 of the 39 entries, which leaves 26.
  for (auto It = Map.CreateIterator(); It; ++It)
  {
    if (It.Value() % 3 == 0)
    {
      It.RemoveCurrent();
    }
  }
  TArray<FString> KeyArray;
  TArray<int32> ValueArray;
  EXPECT_EQ(Map.GenerateKeyArray(KeyArray), 26);
  EXPECT_EQ(Map.GenerateValueArray(ValueArray), 26);
  EXPECT_EQ(ToUtf8(KeyArray[0]), "k1");
  EXPECT_EQ(ToUtf8(KeyArray[1]), "k2");
  EXPECT_EQ(ToUtf8(KeyArray[2]), "k4");
  EXPECT_EQ(ValueArray.Last(), 38);
  // Looks up the survivors by an upper-case key, proving that lookups still find the right entries
  // after the removals.
  for (int32 Index = 1; Index < 40; ++Index)
  {
    EXPECT_EQ(Map.Contains(FString::Printf(TEXT("K%d"), Index)), Index % 3 != 0) << Index;
  }
  Map.Empty();
  EXPECT_EQ(Map.Num(), 0);
  EXPECT_FALSE(Map.Contains(TEXT("k1")));
  // An emptied map must be usable again, with no trace of the old keys.
  Map.Emplace(TEXT("again"), 5);
  EXPECT_EQ(Map.FindChecked(TEXT("AGAIN")), 5);
}

TEST(Map, NameAndNumberKeys)
{
  TMap<FName, FString> Parameters;
  Parameters.Add(FName(TEXT("BaseColor")), TEXT("vector"));
  // Names compare without case, so this replaces the first value.
  Parameters.Add(FName(TEXT("basecolor")), TEXT("replaced"));
  EXPECT_EQ(Parameters.Num(), 1);
  EXPECT_EQ(ToUtf8(*Parameters.Find(FName(TEXT("BASECOLOR")))), "replaced");

  TMap<int32, FString> ById;
  ById.Add(7, TEXT("seven"));
  ById.Add(-7, TEXT("minus"));
  EXPECT_EQ(ToUtf8(ById.FindRef(-7)), "minus");
  EXPECT_EQ(ToUtf8(ById.FindRef(8)), "");
}

TEST(Set, UniqueElementsInInsertionOrder)
{
  TSet<FString> Set;
  // Starts as true so that the false after the first Add proves the flag was written.
  bool bAlreadyIn = true;
  Set.Add(TEXT("b"), &bAlreadyIn);
  EXPECT_FALSE(bAlreadyIn);
  Set.Add(TEXT("a"));
  Set.Add(TEXT("B"), &bAlreadyIn);
  EXPECT_TRUE(bAlreadyIn);
  EXPECT_EQ(Set.Num(), 2);
  EXPECT_TRUE(Set.Contains(TEXT("A")));
  const TArray<FString> Elements = Set.Array();
  // Adding "B" kept the place of "b" but took the new spelling, as with map keys.
  EXPECT_EQ(ToUtf8(Elements[0]), "B");
  EXPECT_EQ(ToUtf8(Elements[1]), "a");
  EXPECT_EQ(Set.Remove(TEXT("b")), 1);
  EXPECT_EQ(Set.Num(), 1);
  EXPECT_EQ(Set.Find(TEXT("b")), nullptr);
  ASSERT_NE(Set.Find(TEXT("a")), nullptr);
}

TEST(MapDeathTest, IndexingAMissingKeyIsFatal)
{
  TMap<FString, int32> Map;
  Map.Add(TEXT("present"), 1);
  // Unlike std::map, indexing does not insert a missing key; it stops the program. The cast marks
  // the result as unused on purpose.
  EXPECT_DEATH((void)Map[TEXT("absent")], "Key not found");
}

/*
 * Takes an optional through being unset, assigned, built in place and reset, and checks that
 * reading an unset one ends the program.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

TEST(Optional, SetResetAndDefault)
{
  TOptional<FString> Value;
  EXPECT_FALSE(Value.IsSet());
  EXPECT_EQ(ToUtf8(Value.Get(FString("fallback"))), "fallback");
  Value = FString("set");
  EXPECT_TRUE(Value);
  EXPECT_EQ(ToUtf8(Value.GetValue()), "set");
  EXPECT_EQ(Value->Len(), 3);
  Value.Emplace(TEXT("again"));
  EXPECT_EQ(ToUtf8(*Value), "again");
  Value.Reset();
  EXPECT_FALSE(Value.IsSet());
  EXPECT_EQ(TOptional<int32>(3), TOptional<int32>(3));
  // An unset optional differs from a set one, whatever the value.
  EXPECT_NE(TOptional<int32>(3), TOptional<int32>());
}

TEST(OptionalDeathTest, ReadingAnUnsetValueIsFatal)
{
  const TOptional<int32> Unset;
  EXPECT_DEATH((void)Unset.GetValue(), "unset TOptional");
}

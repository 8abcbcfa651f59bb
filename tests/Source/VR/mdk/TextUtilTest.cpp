// The text routines of the configuration library.
#include "mdk/TextUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(MdkTextUtil, EraseAndTrimBySet)
{
  std::string Text = " \ta b\r\n\t";
  // Erasing also takes the blank between a and b, unlike the trims below.
  mdk::EraseChars(Text, " \t\r\n");
  EXPECT_EQ(Text, "ab");

  const struct
  {
    std::string In, Left, Right;
  } Cases[] = {
      {" \t x y \t", "x y \t", " \t x y"},
      {"\t \t", "", ""},
      {"", "", ""},
      {"xy", "xy", "xy"},
  };
  for (const auto& Case : Cases)
  {
    // Each side is trimmed on its own copy, so one result cannot hide a fault in the other.
    std::string Left = Case.In;
    std::string Right = Case.In;
    mdk::TrimLeft(Left, " \t");
    mdk::TrimRight(Right, " \t");
    EXPECT_EQ(Left, Case.Left);
    EXPECT_EQ(Right, Case.Right);
  }
  std::string Number = "100.000000";
  // Trimming stops at the point, so the zeros before it stay.
  mdk::TrimRight(Number, "0");
  EXPECT_EQ(Number, "100.");
}

TEST(MdkTextUtil, InPlaceBlankRoutinesTakeAnyLength)
{
  const std::string Long(1000, 'x');
  std::string Text = " \t" + Long + " a\tb \t";
  // Works on the raw buffer and ends the text earlier; the string's own size stays the same, hence
  // the comparisons through c_str().
  mdk::RemoveBlanks(Text.data());
  EXPECT_STREQ(Text.c_str(), (Long + "ab").c_str());

  Text = " \t \t" + Long + " y \t";
  mdk::TrimBlanksLeft(Text.data());
  EXPECT_STREQ(Text.c_str(), (Long + " y \t").c_str());
  // Continues from the left-trimmed buffer above.
  mdk::TrimBlanksRight(Text.data());
  EXPECT_STREQ(Text.c_str(), (Long + " y").c_str());

  char Blank[] = " \t ";
  mdk::TrimBlanksLeft(Blank);
  EXPECT_STREQ(Blank, "");
  // Null has to be accepted; returning without a crash is the whole check.
  mdk::RemoveBlanks(nullptr);
  mdk::TrimBlanksLeft(nullptr);
  mdk::TrimBlanksRight(nullptr);
}
} // namespace

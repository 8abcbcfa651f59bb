/*
 * Pins down how text values behave: built from a string or a localisation macro, a text gives the
 * same string back, and a copy compares equal to its source. Numbers turned into text are grouped
 * the same way whatever the C locale says. The tests share no objects, but the last one changes
 * the process-wide locale and restores it before it ends.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

// LOCTEXT takes its namespace from this macro, while NSLOCTEXT is given one as an argument.
#define LOCTEXT_NAMESPACE "TextTest"

TEST(Text, HoldsItsStringAndShareableCopies)
{
  const FText Title = FText::FromString(TEXT("Lumarelle VR 2.1"));
  EXPECT_EQ(ToUtf8(Title.ToString()), "Lumarelle VR 2.1");
  EXPECT_FALSE(Title.IsEmpty());
  FText Copy = Title;
  EXPECT_TRUE(Copy.EqualTo(Title));
  EXPECT_FALSE(Title.EqualTo(FText::FromString(TEXT("lumarelle vr 2.1"))));  // case counts
  const FText Moved = std::move(Copy);
  EXPECT_EQ(ToUtf8(Copy.ToString()), "Lumarelle VR 2.1");  // a moved-from text stays usable
  EXPECT_TRUE(FText().IsEmpty());
  EXPECT_TRUE(FText::GetEmpty().IsEmpty());
  EXPECT_TRUE(FText::GetEmpty().EqualTo(FText::FromString(FString())));
}

TEST(Text, LocalisedTextMacrosGiveTheirLiteral)
{
  const FText Saved = NSLOCTEXT("TextTest", "ScreenshotSavedAs", "High resolution screenshot saved as");
  EXPECT_EQ(ToUtf8(Saved.ToString()), "High resolution screenshot saved as");
  const FText Empty = LOCTEXT("EmptyLevel", "读取地图名称为空！");
  EXPECT_EQ(ToUtf8(Empty.ToString()), "读取地图名称为空！");
  // Length counts characters, not bytes: these nine take 27 bytes in UTF-8.
  EXPECT_EQ(Empty.ToString().Len(), 9);
}

#undef LOCTEXT_NAMESPACE

TEST(Text, AsNumberGroupsThreeDigitsWithCommasInAnyLocale)
{
  // A locale with other separators, where one is installed, changes nothing.
  const char* Previous = std::setlocale(LC_ALL, nullptr);
  // Copied, because the next setlocale call may overwrite the string the pointer refers to.
  const std::string Saved = Previous != nullptr ? Previous : "C";
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  // The sign is not counted as a digit, so -999 gets no comma. The lowest int32 is written as a
  // subtraction because 2147483648 does not fit an int.
  const std::pair<int32, const char*> Cases[] = {
    {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {-1000, "-1,000"}, {12345, "12,345"},
    {-999, "-999"}, {1234567, "1,234,567"}, {2147483647, "2,147,483,647"}, {-2147483647 - 1, "-2,147,483,648"},
  };
  for (const auto& [Value, Shown] : Cases)
  {
    EXPECT_EQ(ToUtf8(FText::AsNumber(Value).ToString()), Shown) << Value;
  }
  std::setlocale(LC_ALL, Saved.c_str());
}

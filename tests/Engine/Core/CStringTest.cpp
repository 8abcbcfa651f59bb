/*
 * Runs the C-style string functions over tables of input and expected result. Integer and float
 * parsing skip leading blanks, stop at the first character that does not fit, and give zero when
 * nothing can be read. The float test switches the process locale for part of its run and has to
 * put it back, since that state is shared with the other tests. The last test covers length,
 * comparison and search.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

TEST(CString, IntegerParsingFollowsCAndClampsOnOverflow)
{
  struct FCase
  {
    const TCHAR* Text;
    int64 Atoi;
    int64 Atoi64;
  };
  // Atoi clamps to 32 bits and Atoi64 to 64, so 2147483648 gives 2147483647 from the first and
  // itself from the second.
  const FCase Cases[] = {
    {u"42", 42, 42},
    {u"  -17xyz", -17, -17},
    {u"+8", 8, 8},
    {u"abc", 0, 0},
    {u"", 0, 0},
    {u"-", 0, 0},
    {u"2147483647", 2147483647, 2147483647},
    {u"2147483648", 2147483647, 2147483648LL},
    {u"-2147483649", -2147483647 - 1, -2147483649LL},
    {u"99999999999999999999999", 2147483647, std::numeric_limits<int64>::max()},
    {u"-99999999999999999999999", -2147483647 - 1, std::numeric_limits<int64>::min()},
    {u"0x10", 0, 0},  // decimal only
    {u"12.9", 12, 12},
  };
  for (const FCase& Case : Cases)
  {
    EXPECT_EQ(FCString::Atoi(Case.Text), Case.Atoi) << ToUtf8(Case.Text);
    EXPECT_EQ(FCString::Atoi64(Case.Text), Case.Atoi64) << ToUtf8(Case.Text);
  }
  EXPECT_EQ(FCString::Atoi(nullptr), 0);
}

TEST(CString, StrtoiReportsWhereParsingStopped)
{
  struct FCase
  {
    const TCHAR* Text;
    int32 Base;
    int32 Expected;
    int32 Consumed;
  };
  // Consumed counts leading blanks and signs: "  -12 " stops after 5 characters. Base 0 takes the
  // base from the prefix, so "017" is octal 15. In "0x" only the zero counts, as no hex digit
  // follows. Base 1 is invalid and consumes nothing, while an overflowing number is still consumed
  // to its last digit.
  const FCase Cases[] = {
    {u"ff", 16, 255, 2},       {u"0xFFg", 16, 255, 4}, {u"0x1A", 0, 26, 4},   {u"017", 0, 15, 3},
    {u"  -12 ", 10, -12, 5},   {u"z", 36, 35, 1},      {u"12", 2, 1, 1},      {u"xyz", 10, 0, 0},
    {u"0x", 16, 0, 1},         {u"7", 1, 0, 0},        {u"99999999999", 10, std::numeric_limits<int32>::max(), 11},
  };
  for (const FCase& Case : Cases)
  {
    TCHAR* End = nullptr;
    EXPECT_EQ(FCString::Strtoi(Case.Text, &End, Case.Base), Case.Expected) << ToUtf8(Case.Text);
    EXPECT_EQ(End - Case.Text, Case.Consumed) << ToUtf8(Case.Text);
  }
}

TEST(CString, FloatParsingIsDecimalWhateverTheLocale)
{
  // A locale whose decimal point is ',' must not change how "1.5" reads.
  const std::string Previous = std::setlocale(LC_ALL, nullptr);
  const bool bCommaLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
  struct FCase
  {
    const TCHAR* Text;
    double Expected;
  };
  // "1,5" must give 1.0 even where the comma is the decimal point, and "1e" gives 1.0 because an
  // exponent without digits is left unread.
  const FCase Cases[] = {{u"1.5", 1.5},     {u" -2.25e2x", -225.0}, {u".5", 0.5},   {u"5.", 5.0},
                         {u"1e", 1.0},      {u"1,5", 1.0},          {u"abc", 0.0},  {u"+3", 3.0},
                         {u"1e-3", 0.001}, {u"", 0.0}};
  for (const FCase& Case : Cases)
  {
    EXPECT_DOUBLE_EQ(FCString::Atod(Case.Text), Case.Expected) << ToUtf8(Case.Text);
    EXPECT_FLOAT_EQ(FCString::Atof(Case.Text), static_cast<float>(Case.Expected)) << ToUtf8(Case.Text);
  }
  // This has to run before the locale is restored, as it checks that formatting also keeps the
  // point.
  EXPECT_EQ(ToUtf8(FString::Printf(TEXT("%.2f"), 1.5)), "1.50");
  // Previous is a std::string copy because later setlocale calls may overwrite the text that the
  // first one returned.
  std::setlocale(LC_ALL, Previous.c_str());
  if (!bCommaLocale)
  {
    GTEST_LOG_(INFO) << "no locale with a decimal comma installed; parsed under " << Previous;
  }

  EXPECT_TRUE(std::isinf(FCString::Atof(u"1e39")));  // beyond float, as strtof
  EXPECT_LT(FCString::Atof(u"-1e39"), 0.0f);
  EXPECT_TRUE(std::isinf(FCString::Atod(u"1e999")));
  EXPECT_TRUE(std::isinf(FCString::Atod(u"-INF")));
  EXPECT_TRUE(std::isnan(FCString::Atod(u"nan")));
}

TEST(CString, ComparisonAndSearch)
{
  EXPECT_EQ(FCString::Strlen(u"中文"), 2);
  EXPECT_EQ(FCString::Strlen(nullptr), 0);
  EXPECT_LT(FCString::Strcmp(u"A", u"a"), 0);
  EXPECT_EQ(FCString::Stricmp(u"ExportVideoThread", u"EXPORTVIDEOTHREAD"), 0);
  EXPECT_LT(FCString::Stricmp(u"abc", u"ABD"), 0);
  EXPECT_GT(FCString::Stricmp(u"abcd", u"ABC"), 0);
  EXPECT_EQ(FCString::Strnicmp(u"abcX", u"ABCY", 3), 0);
  EXPECT_NE(FCString::Strncmp(u"abcX", u"ABCY", 3), 0);
  const TCHAR* const Text = u"one.PNG.png";
  // The capital PNG starts at index 4 and the small one at 8, so the two searches must differ.
  EXPECT_EQ(FCString::Strstr(Text, u"png") - Text, 8);
  EXPECT_EQ(FCString::Stristr(Text, u"png") - Text, 4);
  EXPECT_EQ(FCString::Strstr(Text, u"jpg"), nullptr);
  EXPECT_EQ(FCString::Strstr(Text, u""), Text);
}

/*
 * Checks FString::Printf against a table of formats and expected texts. Most rows follow the C
 * printf rules; the others settle what C leaves undefined, such as a missing or mismatched
 * argument. The results are formatted while the table is built, then compared as UTF-8.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
std::string U8(const FString& String)
{
  return ToUtf8(String);
}

// Has a one-byte underlying type, to show that %d accepts a scoped enum without a cast.
enum class ETestEnum : uint8
{
  Third = 3,
};
}  // namespace

TEST(StringPrintf, FormatsLikePrintf)
{
  const TCHAR* const Chinese = u"中文";
  const double Infinity = std::numeric_limits<double>::infinity();
  struct FCase
  {
    FString Result;
    const char* Expected;
  };
  // Length modifiers cut the value: 300 - 256 = 44 for %hhd and 70000 - 65536 = 4464 for %hu.
  // Precision 0 prints the number 0 as nothing, and %.0f sends ties to the even digit, so 0.5
  // gives 0 and 1.5 gives 2. Arguments are converted by their real type: 3.9 under %d gives 3, 2
  // under %f gives 2.000000, and a number under %s gives (invalid). A missing argument counts as
  // 0, an unknown conversion is copied as it stands, and a null string prints (null).
  const FCase Cases[] = {
    {FString::Printf(TEXT("%s%05i.jpeg"), TEXT("/temp/HighresScreenshot"), 7), "/temp/HighresScreenshot00007.jpeg"},
    {FString::Printf(TEXT("[%d] [%5d] [%-5d] [%05d] [%+d] [% d]"), 42, 42, 42, 42, 42, 42), "[42] [   42] [42   ] [00042] [+42] [ 42]"},
    {FString::Printf(TEXT("[%d] [%05d] [%-6d]"), -42, -42, -42), "[-42] [-0042] [-42   ]"},
    {FString::Printf(TEXT("%.3d|%.0d|%3.2d"), 7, 0, 5), "007|| 05"},
    {FString::Printf(TEXT("%u %u"), 3000000000u, -1), "3000000000 4294967295"},
    {FString::Printf(TEXT("%x %X %#x %08X %o %#o"), 255, 255, 255, 0xBEEF, 8, 8), "ff FF 0xff 0000BEEF 10 010"},
    {FString::Printf(TEXT("%x"), -1), "ffffffff"},
    {FString::Printf(TEXT("%02X%02X%02X%02X"), 153, 10, 0, 255), "990A00FF"},
    {FString::Printf(TEXT("%lld %llu %lld"), -9000000000LL, 18446744073709551615ULL, int64(1) << 40), "-9000000000 18446744073709551615 1099511627776"},
    {FString::Printf(TEXT("%hhd %hu"), 300, 70000), "44 4464"},
    {FString::Printf(TEXT("%f %.2f %8.3f %-8.1f| %08.2f %+.1f"), 1.5, 3.14159, 2.5, 2.5, -3.5, 2.0), "1.500000 3.14    2.500 2.5     | -0003.50 +2.0"},
    {FString::Printf(TEXT("%g %g %g %G"), 0.0001, 1e10, 100.0, 1e-10), "0.0001 1e+10 100 1E-10"},
    {FString::Printf(TEXT("%e %.2E"), 12345.678, 0.000123), "1.234568e+04 1.23E-04"},
    {FString::Printf(TEXT("%f %f %5.1f %F"), Infinity, -Infinity, std::nan(""), Infinity), "inf -inf   nan INF"},
    {FString::Printf(TEXT("%.0f %.0f %.1f"), 0.5, 1.5, -0.05), "0 2 -0.1"},
    {FString::Printf(TEXT("%s|%8s|%-8s|%.1s|%s"), Chinese, TEXT("ab"), TEXT("ab"), TEXT("xyz"), static_cast<const TCHAR*>(nullptr)), "中文|      ab|ab      |x|(null)"},
    {FString::Printf(TEXT("%s"), "utf8 中"), "utf8 中"},
    {FString::Printf(TEXT("%c%c%3c|%-3c|"), u'A', 0x4E2D, u'b', u'c'), "A中  b|c  |"},
    {FString::Printf(TEXT("%c"), 0x1F600), "😀"},
    {FString::Printf(TEXT("100%% %d%%"), 5), "100% 5%"},
    {FString::Printf(TEXT("%*d|%-*d|%.*f"), 5, 1, 4, 2, 2, 3.14159), "    1|2   |3.14"},
    {FString::Printf(TEXT("%d %d"), ETestEnum::Third, true), "3 1"},
    {FString::Printf(TEXT("%d"), 3.9), "3"},
    {FString::Printf(TEXT("%f"), 2), "2.000000"},
    {FString::Printf(TEXT("%s"), 5), "(invalid)"},
    {FString::Printf(TEXT("%d and %d"), 1), "1 and 0"},
    {FString::Printf(TEXT("%y %")), "%y %"},
    {FString::Printf(TEXT("plain")), "plain"},
    {FString::Printf(TEXT("%p"), static_cast<const void*>(nullptr)), "0x0"},
  };
  for (const FCase& Case : Cases)
  {
    EXPECT_EQ(U8(Case.Result), Case.Expected);
  }
}

/*
 * Checks case mapping and character classes on single UTF-16 units, then the string operations
 * that build on them. The mapping must give the same results under whatever locale the process
 * has, so one test switches the locale and restores it at the end.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

TEST(Char, CaseMappingTable)
{
  struct FCase
  {
    TCHAR Upper;
    TCHAR Lower;
  };
  // Each pair is checked both ways. The distance between partners varies: 32 from À to à, 1 from Ā
  // to ā, while Ÿ (U+0178) lies above ÿ (U+00FF).
  const FCase Pairs[] = {
    {u'A', u'a'}, {u'Z', u'z'}, {u'À', u'à'}, {u'Þ', u'þ'}, {u'Ā', u'ā'}, {u'Ł', u'ł'}, {u'Ž', u'ž'},
    {u'Ÿ', u'ÿ'}, {u'Σ', u'σ'}, {u'Ω', u'ω'}, {u'Ά', u'ά'}, {u'Я', u'я'}, {u'Ё', u'ё'}, {u'Ѣ', u'ѣ'},
    {u'Ệ', u'ệ'}, {u'Ａ', u'ａ'}, {u'Ｚ', u'ｚ'},
  };
  for (const FCase& Pair : Pairs)
  {
    EXPECT_EQ(FChar::ToLower(Pair.Upper), Pair.Lower) << ToUtf8(FString(1, &Pair.Upper));
    EXPECT_EQ(FChar::ToUpper(Pair.Lower), Pair.Upper) << ToUtf8(FString(1, &Pair.Lower));
  }
  // Characters without a one-unit partner, and those that are not letters, stay as they are.
  const TCHAR Unchanged[] = {u'ß', u'×', u'÷', u'中', u'1', u'_', u'@', u'[', u'`', 0xD83D};
  for (const TCHAR C : Unchanged)
  {
    EXPECT_EQ(FChar::ToLower(C), C);
    EXPECT_EQ(FChar::ToUpper(C), C);
  }
  // These three map one way only, so they cannot stand in Pairs: ς goes up to Σ, but Σ comes down
  // to σ.
  EXPECT_EQ(FChar::ToLower(u'İ'), u'i');
  EXPECT_EQ(FChar::ToUpper(u'ı'), u'I');
  EXPECT_EQ(FChar::ToUpper(u'ς'), u'Σ');
}

TEST(Char, CaseFoldingIgnoresTheProcessLocale)
{
  // Under a Turkish locale the C library lowers 'I' to a dotless i; ours never does.
  const std::string Previous = std::setlocale(LC_ALL, nullptr);
  const char* const Candidates[] = {"tr_TR.UTF-8", "de_DE.UTF-8", "C.UTF-8"};
  const char* Used = "C";
  for (const char* Candidate : Candidates)
  {
    // setlocale returns null for a locale that is not installed and then changes nothing, so the
    // loop goes on to the next candidate.
    if (std::setlocale(LC_ALL, Candidate))
    {
      Used = Candidate;
      break;
    }
  }
  SCOPED_TRACE(Used);
  EXPECT_EQ(FChar::ToLower(u'I'), u'i');
  EXPECT_EQ(FChar::ToUpper(u'i'), u'I');
  EXPECT_EQ(ToUtf8(FString("TITLE İ").ToLower()), "title i");
  EXPECT_EQ(ToUtf8(FString("title").ToUpper()), "TITLE");
  EXPECT_TRUE(FString("INFO") == FString("info"));
  // Strings that compare equal must hash alike, or a hashed lookup would miss a key written in
  // other case.
  EXPECT_EQ(GetTypeHash(FString("INFO")), GetTypeHash(FString("info")));
  std::setlocale(LC_ALL, Previous.c_str());
}

TEST(Char, WhitespaceAndDigits)
{
  for (const TCHAR C : {u' ', u'\t', u'\n', u'\r', u'\v', u'\f', u'\u3000', u'\u00A0', u'\u2003'})
  {
    EXPECT_TRUE(FChar::IsWhitespace(C)) << int(C);
  }
  for (const TCHAR C : {u'a', u'_', u'中', u'\u200B', u'\0'})
  {
    EXPECT_FALSE(FChar::IsWhitespace(C)) << int(C);
  }
  EXPECT_TRUE(FChar::IsDigit(u'7'));
  EXPECT_FALSE(FChar::IsDigit(u'٣'));  // only ASCII digits are digits
  EXPECT_TRUE(FChar::IsHexDigit(u'F'));
  EXPECT_FALSE(FChar::IsHexDigit(u'g'));
}

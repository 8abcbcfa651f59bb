/*
 * Checks FString itself: length and storage, comparison, searching, cutting, splitting, trimming
 * and number formatting. Two rules run through the tests. Comparison and search ignore case unless
 * told otherwise, except for Equals and Compare, and positions or counts outside the text are
 * clamped, while indexing outside it is fatal. Results are mostly compared as UTF-8 through a
 * small helper.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string U8(const FString& String)
{
  return ToUtf8(String);
}
}  // namespace

TEST(String, LengthCountsUtf16UnitsAndStarNeverNull)
{
  EXPECT_EQ(FString().Len(), 0);
  EXPECT_TRUE(FString().IsEmpty());
  // The view compares the characters, not the address. An empty string has no stored array, as the
  // next check shows, yet * must still give a readable, terminated text.
  EXPECT_EQ(*FString(), std::u16string_view(u""));
  EXPECT_EQ(FString().GetCharArray().Num(), 0);
  EXPECT_EQ(FString("abc").GetCharArray().Num(), 4);  // with the terminating NUL
  EXPECT_EQ(FString("读取地图").Len(), 4);
  EXPECT_EQ(FString("a😀").Len(), 3);  // the emoji takes a surrogate pair
  EXPECT_EQ(FString(std::string("xyz")).Len(), 3);
  EXPECT_EQ(U8(FString(2, u"abc")), "ab");
  // The count is an upper limit: copying stops at the NUL after three characters.
  EXPECT_EQ(U8(FString(10, u"abc")), "abc");
}

TEST(String, EqualityAndOrderIgnoreCaseEqualsAndCompareDoNot)
{
  const FString Upper(TEXT("ExportVideoThread"));
  const FString Lower(TEXT("exportvideothread"));
  EXPECT_TRUE(Upper == Lower);
  EXPECT_TRUE(Upper == TEXT("EXPORTVIDEOTHREAD"));
  EXPECT_FALSE(Upper != Lower);
  EXPECT_FALSE(Upper.Equals(Lower));
  EXPECT_TRUE(Upper.Equals(Lower, ESearchCase::IgnoreCase));
  EXPECT_LT(Upper.Compare(Lower), 0);  // 'E' < 'e'
  EXPECT_EQ(Upper.Compare(Lower, ESearchCase::IgnoreCase), 0);
  // Ignoring case, 'a' comes before 'b'. By code unit 'B' (0x42) would come before 'a' (0x61) and
  // the answer would be the opposite.
  EXPECT_TRUE(FString("apple") < FString("Banana"));
  // Strings equal but for case are not less than each other, which keeps < consistent with ==.
  EXPECT_FALSE(FString("APPLE") < FString("apple"));
  // Since == ignores case, the hash must too, or equal keys would land in different places of a
  // hash table.
  EXPECT_EQ(GetTypeHash(Upper), GetTypeHash(Lower));
}

TEST(String, ConcatenationAndAppending)
{
  FString Text(TEXT("a"));
  Text += TEXT("b");
  Text += FString("c");
  Text += u'd';
  Text.AppendChar(u'e').AppendChar(0);  // a NUL is not appended
  EXPECT_EQ(U8(Text), "abcde");
  EXPECT_EQ(Text.Len(), 5);
  EXPECT_EQ(U8(FString("x") + TEXT("y") + FString("z")), "xyz");
  EXPECT_EQ(U8(TEXT("<") + Text + TEXT(">")), "<abcde>");
  // The source points into the buffer being extended, so growing it must not lose the text still
  // to be copied.
  Text += *Text;  // appending itself
  EXPECT_EQ(U8(Text), "abcdeabcde");
}

TEST(String, FindHonoursCaseDirectionAndStart)
{
  const FString Text(TEXT("Path/To/file.PNG.png"));
  struct FCase
  {
    const TCHAR* Sub;
    ESearchCase::Type Case;
    ESearchDir::Type Dir;
    int32 Start;
    int32 Expected;
  };
  // In this text the slashes are at 4 and 7, PNG at 13 and png at 17, and the last unit is 19.
  // Searching backward, Start is where a match must end at the latest: the slash at 7 would end at
  // 8, so Start 7 finds the one at 4. An empty needle matches at Start, while a null one or one
  // longer than the text is not found.
  const FCase Cases[] = {
    {u"png", ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, 13},
    {u"png", ESearchCase::CaseSensitive, ESearchDir::FromStart, INDEX_NONE, 17},
    {u"PNG", ESearchCase::IgnoreCase, ESearchDir::FromEnd, INDEX_NONE, 17},
    {u"PNG", ESearchCase::CaseSensitive, ESearchDir::FromEnd, INDEX_NONE, 13},
    {u"/", ESearchCase::IgnoreCase, ESearchDir::FromStart, 5, 7},
    {u"/", ESearchCase::IgnoreCase, ESearchDir::FromEnd, 7, 4},     // must end at or before 7
    {u"/", ESearchCase::IgnoreCase, ESearchDir::FromStart, -20, 4}, // clamped to 0
    {u"g", ESearchCase::IgnoreCase, ESearchDir::FromStart, 500, 19},// clamped to the last unit
    {u"/", ESearchCase::IgnoreCase, ESearchDir::FromEnd, -5, INDEX_NONE},
    {u"jpg", ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE},
    {u"Path/To/file.PNG.png.more", ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE},
    {u"", ESearchCase::IgnoreCase, ESearchDir::FromStart, 3, 3},
    {nullptr, ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE},
  };
  for (const FCase& Case : Cases)
  {
    EXPECT_EQ(Text.Find(Case.Sub, Case.Case, Case.Dir, Case.Start), Case.Expected)
      << (Case.Sub ? U8(Case.Sub) : "null") << " start " << Case.Start;
  }
  EXPECT_EQ(FString().Find(TEXT("a")), INDEX_NONE);
  // An empty text has no last unit to clamp Start to, so this must end as not found.
  EXPECT_EQ(FString().Find(TEXT("a"), ESearchCase::IgnoreCase, ESearchDir::FromStart, 3), INDEX_NONE);
  EXPECT_TRUE(Text.Contains(TEXT("to/FILE")));
  EXPECT_FALSE(Text.Contains(TEXT("to/FILE"), ESearchCase::CaseSensitive));
}

TEST(String, PartsClampTheirCountsAndPositions)
{
  const FString Text(TEXT("abcdef"));
  struct FCase
  {
    const char* Name;
    FString Result;
    const char* Expected;
  };
  // Mid works on the range from start to start plus count and keeps what overlaps the text:
  // Mid(-2,4) covers -2 up to 2 and leaves "ab". Mid(1,MAX) has an end beyond int32, so the sum
  // must not be formed in that type. Mid(MIN,MAX) ends at -1, before the text begins, and is
  // empty.
  const FCase Cases[] = {
    {"Left(2)", Text.Left(2), "ab"},
    {"Left(-1)", Text.Left(-1), ""},
    {"Left(99)", Text.Left(99), "abcdef"},
    {"Right(2)", Text.Right(2), "ef"},
    {"Right(-3)", Text.Right(-3), ""},
    {"Right(99)", Text.Right(99), "abcdef"},
    {"LeftChop(2)", Text.LeftChop(2), "abcd"},
    {"LeftChop(99)", Text.LeftChop(99), ""},
    {"LeftChop(-1)", Text.LeftChop(-1), "abcdef"},
    {"RightChop(2)", Text.RightChop(2), "cdef"},
    {"RightChop(99)", Text.RightChop(99), ""},
    {"Mid(2)", Text.Mid(2), "cdef"},
    {"Mid(1,3)", Text.Mid(1, 3), "bcd"},
    {"Mid(4,99)", Text.Mid(4, 99), "ef"},
    {"Mid(-2,4)", Text.Mid(-2, 4), "ab"},
    {"Mid(2,-1)", Text.Mid(2, -1), ""},
    {"Mid(6)", Text.Mid(6), ""},
    {"Mid(99,2)", Text.Mid(99, 2), ""},
    {"Mid(1,MAX)", Text.Mid(1, MAX_int32), "bcdef"},
    {"Mid(MIN,MAX)", Text.Mid(MIN_int32, MAX_int32), ""},
  };
  for (const FCase& Case : Cases)
  {
    EXPECT_EQ(U8(Case.Result), Case.Expected) << Case.Name;
  }
}

TEST(String, ReplaceSplitAndParse)
{
  // The snapshot file name: every "png", in any case, becomes "jpg".
  FString Path(TEXT("C:/png/Shot.PNG"));
  // Replace returns a new string and leaves Path alone, which is why the next check starts from
  // the same text.
  EXPECT_EQ(U8(Path.Replace(TEXT("png"), TEXT("jpg"))), "C:/jpg/Shot.jpg");
  EXPECT_EQ(U8(Path.Replace(TEXT("png"), TEXT("jpg"), ESearchCase::CaseSensitive)), "C:/jpg/Shot.PNG");
  // Matches are taken from the left without overlap: the first two letters become "b" and the
  // third remains.
  EXPECT_EQ(U8(FString("aaa").Replace(TEXT("aa"), TEXT("b"))), "ba");
  // An empty search text matches nothing, so there is no endless replacing.
  EXPECT_EQ(U8(FString("abc").Replace(TEXT(""), TEXT("x"))), "abc");
  // The inline form changes Path and returns the number of replacements, here "png" and "PNG".
  EXPECT_EQ(Path.ReplaceInline(TEXT("png"), TEXT("")), 2);
  EXPECT_EQ(U8(Path), "C://Shot.");

  FString Left;
  FString Right;
  // The first separator decides by default; FromEnd below takes the last one, and the separator
  // itself goes to neither side.
  EXPECT_TRUE(FString("Level_Part_Two").Split(TEXT("_"), &Left, &Right));
  EXPECT_EQ(U8(Left), "Level");
  EXPECT_EQ(U8(Right), "Part_Two");
  EXPECT_TRUE(FString("Level_Part_Two").Split(TEXT("_"), &Left, &Right, ESearchCase::IgnoreCase, ESearchDir::FromEnd));
  EXPECT_EQ(U8(Left), "Level_Part");
  EXPECT_EQ(U8(Right), "Two");
  EXPECT_FALSE(FString("NoSeparator").Split(TEXT("_"), &Left, &Right));
  EXPECT_EQ(U8(Left), "Level_Part");  // untouched
  FString Self(TEXT("key=value"));
  EXPECT_TRUE(Self.Split(TEXT("="), &Self, nullptr));  // an output may be the string itself
  EXPECT_EQ(U8(Self), "key");

  TArray<FString> Parts;
  // Empty parts are dropped by default. Kept, the same text gives five: "", "a", "", "b" and "".
  EXPECT_EQ(FString(",a,,b,").ParseIntoArray(Parts, TEXT(",")), 2);
  EXPECT_EQ(U8(Parts[0]), "a");
  EXPECT_EQ(U8(Parts[1]), "b");
  EXPECT_EQ(FString(",a,,b,").ParseIntoArray(Parts, TEXT(","), false), 5);
  EXPECT_EQ(U8(Parts[0]), "");
  EXPECT_EQ(U8(Parts[4]), "");
  EXPECT_EQ(FString("a::b").ParseIntoArray(Parts, TEXT("::")), 2);
  EXPECT_EQ(FString("").ParseIntoArray(Parts, TEXT(",")), 0);
  // With no delimiter to look for, the result is no parts rather than the whole text.
  EXPECT_EQ(FString("abc").ParseIntoArray(Parts, TEXT("")), 0);
}

TEST(String, PrefixSuffixTrimAndCase)
{
  const FString Name(TEXT("BP_VRPlayerController"));
  EXPECT_TRUE(Name.StartsWith(TEXT("bp_")));
  EXPECT_FALSE(Name.StartsWith(TEXT("bp_"), ESearchCase::CaseSensitive));
  EXPECT_TRUE(Name.EndsWith(TEXT("CONTROLLER")));
  EXPECT_FALSE(Name.EndsWith(TEXT("BP_VRPlayerController_")));
  // An empty prefix does not match here, unlike with starts_with of the standard strings.
  EXPECT_FALSE(Name.StartsWith(TEXT("")));

  // U+3000 is the ideographic space, which trimming must treat as white space like blanks, tabs
  // and newlines.
  const FString Padded(u" \t 中文\u3000 \n");
  EXPECT_EQ(U8(Padded.TrimStartAndEnd()), "中文");
  FString Front(Padded);
  EXPECT_EQ(U8(Front.Trim()), "中文\u3000 \n");
  EXPECT_EQ(U8(Front), "中文\u3000 \n");  // Trim changes the string itself
  EXPECT_EQ(U8(Front.TrimTrailing()), "中文");
  EXPECT_EQ(U8(FString("   ").TrimStartAndEnd()), "");

  // The capital of ÿ (U+00FF) is U+0178, so a fixed offset between small and capital letters is
  // not enough.
  EXPECT_EQ(U8(FString("MiXeD äß ÿ").ToUpper()), "MIXED Äß Ÿ");  // ß has no one-letter capital
  EXPECT_EQ(U8(FString("MiXeD Ä Ÿ").ToLower()), "mixed ä ÿ");
}

TEST(String, NumbersAndLexToString)
{
  struct FCase
  {
    const TCHAR* Text;
    bool bNumeric;
  };
  // An optional sign, digits and at most one point are accepted; an exponent or a leading blank is
  // not.
  const FCase Cases[] = {{u"12", true}, {u"-1.5", true}, {u"+3", true}, {u".5", true}, {u"1.2.3", false},
                         {u"1e5", false}, {u" 1", false}, {u"", false}, {u"abc", false}};
  for (const FCase& Case : Cases)
  {
    EXPECT_EQ(FString(Case.Text).IsNumeric(), Case.bNumeric) << U8(Case.Text);
  }
  EXPECT_EQ(U8(FString::FromInt(-42)), "-42");
  // SanitizeFloat drops trailing zeros but keeps one digit after the point, and the sign of a
  // negative zero disappears.
  EXPECT_EQ(U8(FString::SanitizeFloat(1.0)), "1.0");
  EXPECT_EQ(U8(FString::SanitizeFloat(0.5)), "0.5");
  EXPECT_EQ(U8(FString::SanitizeFloat(3.14159)), "3.14159");
  EXPECT_EQ(U8(FString::SanitizeFloat(-0.0)), "0.0");
  EXPECT_EQ(U8(FString::SanitizeFloat(100.25)), "100.25");
  EXPECT_EQ(U8(LexToString(true)), "true");
  EXPECT_EQ(U8(LexToString(int64(-9000000000LL))), "-9000000000");
  // A uint8 is written as a number, not as the character with that code.
  EXPECT_EQ(U8(LexToString(uint8(200))), "200");
  // Unlike SanitizeFloat, this keeps six decimals.
  EXPECT_EQ(U8(LexToString(1.5f)), "1.500000");
  EXPECT_EQ(U8(LexToString(TEXT("t"))), "t");
}

TEST(StringDeathTest, IndexOutOfRangeIsFatal)
{
  const FString Text(TEXT("ab"));
  EXPECT_EQ(Text[1], u'b');
  // Index 2 is where the terminating NUL sits; it is stored but not part of the text, so reading
  // it is fatal too.
  EXPECT_DEATH((void)Text[2], "String index out of bounds: 2");
  EXPECT_DEATH((void)FString()[0], "String index out of bounds: 0");
}

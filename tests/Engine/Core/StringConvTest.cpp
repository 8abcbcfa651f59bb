/*
 * Checks conversion between UTF-8 and the UTF-16 of FString in both directions, through the
 * functions, the macros and the converter classes. Valid text must survive a round trip, and
 * malformed text must turn into U+FFFD in a fixed amount.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(StringConv, RoundTripsChineseAndAstralText)
{
  const std::string Texts[] = {"", "ascii", "读取地图名称为空！", "Lumarelle VR 2.1 😀 é"};
  for (const std::string& Text : Texts)
  {
    const FString Wide = FromUtf8(Text);
    EXPECT_EQ(ToUtf8(Wide), Text);
    EXPECT_STREQ(TCHAR_TO_UTF8(*Wide), Text.c_str());
    EXPECT_EQ(FString(UTF8_TO_TCHAR(Text.c_str())), Wide);
  }
  EXPECT_EQ(FromUtf8("😀").Len(), 2);
  // U+1F600 less 0x10000 is 0xF600; its upper ten bits are 0x3D, and 0xD800 + 0x3D gives the high
  // surrogate 0xD83D.
  EXPECT_EQ(*FromUtf8("😀").GetCharArray().GetData(), 0xD83D);
}

TEST(StringConv, MalformedInputBecomesReplacementCharacters)
{
  struct FCase
  {
    std::string Input;
    std::u16string Expected;
  };
  // A cut-off but so far valid sequence gives one U+FFFD, as E4 B8 does. Where the second byte is
  // already impossible, as in E0 80 AF, each byte gives its own.
  const FCase Cases[] = {
    {"a\xFF" "b", u"a\uFFFDb"},             // a byte that never starts a sequence
    {"\x80", u"\uFFFD"},                     // a lone continuation byte
    {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong '/'
    {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},// overlong, three bytes
    {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},// an encoded surrogate
    {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
    {"\xE4\xB8", u"\uFFFD"},                 // cut short at the end
    {"\xE4\xB8x", u"\uFFFDx"},               // cut short by an ASCII byte
    {"\xF0\x9F\x98", u"\uFFFD"},
  };
  for (const FCase& Case : Cases)
  {
    EXPECT_EQ(StringConv::Utf8ToUtf16(Case.Input.data(), Case.Input.size()), Case.Expected);
  }
  // A surrogate without its partner has no UTF-8 form and becomes EF BF BD, the encoding of
  // U+FFFD.
  const char16_t LoneHigh[] = {u'a', 0xD800, u'b', 0};
  const char16_t LoneLow[] = {0xDC00, 0};
  EXPECT_EQ(ToUtf8(FString(LoneHigh)), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(ToUtf8(FString(LoneLow)), "\xEF\xBF\xBD");
}

TEST(StringConv, MacrosWorkInsideExpressionsAndWithNull)
{
  const FString Path(TEXT("目录/file"));
  EXPECT_EQ(std::strlen(TCHAR_TO_UTF8(*Path)), std::string("目录/file").size());
  EXPECT_EQ(FCString::Strlen(UTF8_TO_TCHAR("目录")), 2);
  EXPECT_STREQ(TCHAR_TO_UTF8(static_cast<const TCHAR*>(nullptr)), "");
  EXPECT_EQ(FCString::Strlen(UTF8_TO_TCHAR(static_cast<const char*>(nullptr))), 0);
  EXPECT_EQ(FTCHARToUTF8(u"中").Length(), 3);
  EXPECT_EQ(FUTF8ToTCHAR("中").Length(), 1);
}

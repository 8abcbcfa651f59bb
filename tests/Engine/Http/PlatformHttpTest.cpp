// Percent-encoding of query components: unreserved characters kept, every other UTF-8 byte as %XX,
// and what the stand-in's server library decodes back.
#include "Containers/StringConv.h"
#include "PlatformHttp.h"

#include <gtest/gtest.h>
#include <httplib.h>

TEST(PlatformHttp, UrlEncodeKeepsOnlyUnreservedCharacters)
{
  const std::pair<const char*, const char*> Cases[] = {
    {"", ""},
    {"1001", "1001"},
    {"AZaz09-_.~", "AZaz09-_.~"},
    {"p&q x", "p%26q%20x"},
    {"a=b+c#d/e?f%g", "a%3Db%2Bc%23d%2Fe%3Ff%25g"},
    {"-3", "-3"},
    {"中文", "%E4%B8%AD%E6%96%87"},
    {"\"'<>\\|", "%22%27%3C%3E%5C%7C"},
    {"\x7f\x01", "%7F%01"},
  };
  for (const auto& [Text, Encoded] : Cases)
  {
    SCOPED_TRACE(Text);
    const std::string Got = ToUtf8(FPlatformHttp::UrlEncode(FromUtf8(Text)));
    EXPECT_EQ(Got, Encoded);
    EXPECT_EQ(httplib::detail::decode_url(Got, true), Text);
  }
}

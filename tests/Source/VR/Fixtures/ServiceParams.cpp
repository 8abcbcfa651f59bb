/*
 * Builds the parameter file's JSON by joining text; only the key inside the upload address is
 * encoded, so Base and Key must need no JSON escaping.
 */
#include "ServiceParams.h"

#include <cctype>
#include <cstdio>

namespace
{
std::string PercentEncoded(const std::string& Text)
{
  std::string Out;
  // Unsigned bytes keep isalnum defined and give two hex digits for UTF-8 bytes above 127.
  for (const unsigned char C : Text)
  {
    if (std::isalnum(C) || C == '-' || C == '.' || C == '_' || C == '~')
    {
      Out += static_cast<char>(C);
    }
    else
    {
      char Hex[4];
      std::snprintf(Hex, sizeof(Hex), "%%%02X", C);
      Out += Hex;
    }
  }
  return Out;
}
}  // namespace

std::string ServiceParamJson(const std::string& Base, const std::string& Key, bool bUploadAddress)
{
  const std::string Upload = bUploadAddress ? Base + "/upload?key=" + PercentEncoded(Key) : std::string();
  return R"({"url": ")" + Base + R"(/api", "key": ")" + Key + R"(", "file_url": ")" + Upload + R"("})";
}

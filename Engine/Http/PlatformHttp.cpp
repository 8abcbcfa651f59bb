/*
 * Percent-encodes text by walking its UTF-8 bytes rather than its characters, so one non-ASCII
 * character yields several escapes.
 */
#include "PlatformHttp.h"

#include "Containers/StringConv.h"

FString FPlatformHttp::UrlEncode(const FString& UnencodedString)
{
  static constexpr char HexDigits[] = "0123456789ABCDEF";
  FString Encoded;
  for (const char Byte : ToUtf8(UnencodedString))
  {
    const unsigned char Value = static_cast<unsigned char>(Byte);
    const bool bUnreserved = (Value >= 'A' && Value <= 'Z') || (Value >= 'a' && Value <= 'z') ||
                             (Value >= '0' && Value <= '9') || Value == '-' || Value == '_' || Value == '.' || Value == '~';
    if (bUnreserved)
    {
      Encoded.AppendChar(static_cast<TCHAR>(Value));
    }
    else
    {
      // The high half comes first: U+00E9 is the bytes C3 A9, and C3 gives digits 12 and 3, so the
      // result is %C3%A9.
      Encoded.AppendChar(u'%');
      Encoded.AppendChar(static_cast<TCHAR>(HexDigits[Value >> 4]));
      Encoded.AppendChar(static_cast<TCHAR>(HexDigits[Value & 0x0F]));
    }
  }
  return Encoded;
}

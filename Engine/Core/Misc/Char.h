// Character classification and case mapping of UTF-16 code units. Nothing here depends on the
// process locale: 'I' lowers to 'i' under every locale, digits are the ASCII digits only.
#pragma once

#include "HAL/Platform.h"

struct FChar
{
  // Simple (one unit to one unit) case mapping of ASCII, Latin-1, Latin Extended-A and
  // Additional, Greek, Cyrillic and the full-width Latin letters; other units map to themselves.
  static TCHAR ToUpper(TCHAR C)
  {
    if (C < 0x80)
    {
      return (C >= u'a' && C <= u'z') ? static_cast<TCHAR>(C - 32) : C;
    }
    return ToUpperNonAscii(C);
  }

  static TCHAR ToLower(TCHAR C)
  {
    if (C < 0x80)
    {
      return (C >= u'A' && C <= u'Z') ? static_cast<TCHAR>(C + 32) : C;
    }
    return ToLowerNonAscii(C);
  }

  static bool IsUpper(TCHAR C) { return ToLower(C) != C; }
  static bool IsLower(TCHAR C) { return ToUpper(C) != C; }
  static bool IsDigit(TCHAR C) { return C >= u'0' && C <= u'9'; }
  static bool IsHexDigit(TCHAR C)
  {
    return IsDigit(C) || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F');
  }
  // ASCII white space plus the Unicode space separators (the ideographic space among them).
  static bool IsWhitespace(TCHAR C);

private:
  static TCHAR ToUpperNonAscii(TCHAR C);
  static TCHAR ToLowerNonAscii(TCHAR C);
};

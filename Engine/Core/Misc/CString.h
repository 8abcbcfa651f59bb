// C string functions on NUL-terminated TCHAR strings. Parsing follows the C rules (leading white
// space, optional sign, as many digits as parse) without the locale and without undefined
// behaviour: integers that do not fit are clamped to the type's range, a null pointer reads as
// the empty string.
#pragma once

#include "HAL/Platform.h"

struct FCString
{
  static int32 Strlen(const TCHAR* String);

  // Comparisons return <0, 0 or >0; the case-insensitive ones compare lower-cased units.
  static int32 Strcmp(const TCHAR* A, const TCHAR* B);
  static int32 Stricmp(const TCHAR* A, const TCHAR* B);
  static int32 Strncmp(const TCHAR* A, const TCHAR* B, SIZE_T Count);
  static int32 Strnicmp(const TCHAR* A, const TCHAR* B, SIZE_T Count);

  // First occurrence of Find in String, or null; an empty Find matches at String.
  static const TCHAR* Strstr(const TCHAR* String, const TCHAR* Find);
  static const TCHAR* Stristr(const TCHAR* String, const TCHAR* Find);

  // Decimal integer (atoi); 0 when nothing parses.
  static int32 Atoi(const TCHAR* String);
  static int64 Atoi64(const TCHAR* String);
  // Decimal floating number with optional exponent, "inf", "infinity" or "nan" (atof); values
  // beyond the type's range give a signed infinity as strtod does.
  static float Atof(const TCHAR* String);
  static double Atod(const TCHAR* String);
  // strtol: Base 0 detects "0x" (hex) and a leading "0" (octal), bases 2 to 36 otherwise; End
  // (when not null) receives the first unit not parsed, or String when nothing parsed.
  static int32 Strtoi(const TCHAR* Start, TCHAR** End, int32 Base);
  static int64 Strtoi64(const TCHAR* Start, TCHAR** End, int32 Base);

  // An optional sign, then digits with at most one '.'; the empty string is not numeric.
  static bool IsNumeric(const TCHAR* String);
};

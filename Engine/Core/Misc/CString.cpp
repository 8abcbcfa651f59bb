/*
 * Compares, searches and parses NUL-terminated UTF-16 strings one unit at a time. Comparisons and
 * searches share CompareN, whose template flag chooses whether units are lower-cased first.
 * Integer parsing builds an unsigned magnitude and applies the sign and the bounds at the end.
 * Floating parsing copies the numeric prefix into an ASCII buffer and lets strtod_l do the
 * rounding. The public functions are thin wrappers that choose the flag, the count or the bounds.
 */
#include "Misc/CString.h"

#include "Misc/Char.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace
{
const TCHAR* OrEmpty(const TCHAR* String)
{
  return String ? String : u"";
}

int32 CompareUnits(uint32 A, uint32 B)
{
  return A < B ? -1 : (A > B ? 1 : 0);
}

// Units are ordered by their numeric value, so text with surrogate pairs sorts by unit and not by
// code point.
template <bool bIgnoreCase>
int32 CompareN(const TCHAR* A, const TCHAR* B, SIZE_T Count)
{
  A = OrEmpty(A);
  B = OrEmpty(B);
  for (SIZE_T Index = 0; Index < Count; ++Index)
  {
    const TCHAR CA = bIgnoreCase ? FChar::ToLower(A[Index]) : A[Index];
    const TCHAR CB = bIgnoreCase ? FChar::ToLower(B[Index]) : B[Index];
    // Equal units that are both NUL end the comparison, so Count may exceed both lengths without
    // reading past a terminator. "ab" against "abc" stops at index 2 with 0 against 'c' and gives
    // -1.
    if (CA != CB || CA == 0)
    {
      return CompareUnits(CA, CB);
    }
  }
  return 0;
}

// Tries Find at each position, so the cost can grow with the product of both lengths. Near the end
// of String the comparison stops at the terminator, which differs from the unit expected from
// Find.
template <bool bIgnoreCase>
const TCHAR* Search(const TCHAR* String, const TCHAR* Find)
{
  if (!String || !Find)
  {
    return nullptr;
  }
  const int32 FindLen = FCString::Strlen(Find);
  for (const TCHAR* At = String;; ++At)
  {
    if (CompareN<bIgnoreCase>(At, Find, FindLen) == 0)
    {
      return At;
    }
    // Tested after the comparison, so that an empty Find also matches in an empty String.
    if (*At == 0)
    {
      return nullptr;
    }
  }
}

int32 DigitValue(TCHAR C)
{
  if (C >= u'0' && C <= u'9')
  {
    return C - u'0';
  }
  if (C >= u'a' && C <= u'z')
  {
    return C - u'a' + 10;
  }
  if (C >= u'A' && C <= u'Z')
  {
    return C - u'A' + 10;
  }
  // Larger than the highest base, 36, so the digit loop ends on this unit, the terminator
  // included, with a single comparison.
  return 99;
}

// strtoll over TCHARs, clamping to [Min, Max] on overflow.
int64 ParseInteger(const TCHAR* Start, TCHAR** End, int32 Base, int64 Min, int64 Max)
{
  const TCHAR* const Begin = OrEmpty(Start);
  auto SetEnd = [&](const TCHAR* At) {
    if (End)
    {
      *End = const_cast<TCHAR*>(At);
    }
  };
  // An unsupported base consumes nothing: End receives the very start, before any white space.
  if (Base < 0 || Base == 1 || Base > 36)
  {
    SetEnd(Begin);
    return 0;
  }
  const TCHAR* At = Begin;
  while (FChar::IsWhitespace(*At))
  {
    ++At;
  }
  bool bNegative = false;
  if (*At == u'+' || *At == u'-')
  {
    bNegative = *At == u'-';
    ++At;
  }
  // The prefix is taken only when a hex digit follows it. "0xg" therefore parses as the single
  // digit 0, with End at the 'x'. Each unit is read only after the one before it proved not to be
  // the terminator.
  if ((Base == 0 || Base == 16) && At[0] == u'0' && (At[1] == u'x' || At[1] == u'X') && DigitValue(At[2]) < 16)
  {
    At += 2;
    Base = 16;
  }
  else if (Base == 0)
  {
    // The leading zero stays in place as an octal digit, so a lone "0" still counts as a parsed
    // number.
    Base = At[0] == u'0' ? 8 : 10;
  }
  // The largest magnitude allowed for this sign. Unsigned subtraction yields 2147483648 for the
  // lowest int32, and it also works for the lowest int64, whose negation would overflow as a
  // signed value.
  const uint64 Limit = bNegative ? static_cast<uint64>(0) - static_cast<uint64>(Min) : static_cast<uint64>(Max);
  uint64 Magnitude = 0;
  bool bOverflow = false;
  const TCHAR* const FirstDigit = At;
  for (; DigitValue(*At) < Base; ++At)
  {
    const uint64 Digit = static_cast<uint64>(DigitValue(*At));
    // Magnitude * Base + Digit > Limit, rearranged so that it cannot wrap. With a Limit of
    // 2147483647 and a Magnitude of 214748364 in base 10, the digit 7 passes but 8 overflows.
    if (bOverflow || Magnitude > (Limit - Digit) / static_cast<uint64>(Base))
    {
      // The loop goes on without accumulating, so that End lands after the whole number and not in
      // its middle.
      bOverflow = true;
      continue;
    }
    Magnitude = Magnitude * static_cast<uint64>(Base) + Digit;
  }
  // White space or a sign without digits is not a number, so End goes back to the start.
  if (At == FirstDigit)
  {
    SetEnd(Begin);
    return 0;
  }
  SetEnd(At);
  if (bOverflow)
  {
    return bNegative ? Min : Max;
  }
  // Negated as unsigned, since a magnitude of 2^63 has no positive int64.
  return bNegative ? static_cast<int64>(static_cast<uint64>(0) - Magnitude) : static_cast<int64>(Magnitude);
}

// Tests a prefix only, so "infinity" matches "inf". Word must be lower-case, because only the text
// is lowered.
bool MatchesWord(const TCHAR* At, const char* Word)
{
  for (; *Word; ++Word, ++At)
  {
    if (FChar::ToLower(*At) != static_cast<TCHAR>(*Word))
    {
      return false;
    }
  }
  return true;
}

// Copies the longest prefix that is a decimal floating number into Ascii and converts it in the
// "C" locale, so that the decimal point is '.' whatever the process locale says.
double ParseFloating(const TCHAR* String)
{
  const TCHAR* At = OrEmpty(String);
  while (FChar::IsWhitespace(*At))
  {
    ++At;
  }
  std::string Ascii;
  if (*At == u'+' || *At == u'-')
  {
    Ascii += static_cast<char>(*At++);
  }
  if (MatchesWord(At, "inf") || MatchesWord(At, "nan"))
  {
    const double Value = MatchesWord(At, "inf") ? std::numeric_limits<double>::infinity()
                                                : std::numeric_limits<double>::quiet_NaN();
    return (!Ascii.empty() && Ascii[0] == '-') ? -Value : Value;
  }
  bool bDigits = false;
  while (FChar::IsDigit(*At))
  {
    Ascii += static_cast<char>(*At++);
    bDigits = true;
  }
  if (*At == u'.')
  {
    Ascii += static_cast<char>(*At++);
    while (FChar::IsDigit(*At))
    {
      Ascii += static_cast<char>(*At++);
      bDigits = true;
    }
  }
  // A point is copied even without digits around it: ".5" and "5." convert, a lone "." gives 0.
  if (!bDigits)
  {
    return 0.0;
  }
  // The exponent is taken only when at least one digit follows, so "1e" and "1e+" convert as 1.
  if ((*At == u'e' || *At == u'E') &&
      (FChar::IsDigit(At[1]) || ((At[1] == u'+' || At[1] == u'-') && FChar::IsDigit(At[2]))))
  {
    Ascii += static_cast<char>(*At++);
    if (*At == u'+' || *At == u'-')
    {
      Ascii += static_cast<char>(*At++);
    }
    while (FChar::IsDigit(*At))
    {
      Ascii += static_cast<char>(*At++);
    }
  }
  // Created on the first call and kept for the life of the process.
  static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(Ascii.c_str(), nullptr, CLocale);
}
}  // namespace

int32 FCString::Strlen(const TCHAR* String)
{
  int32 Length = 0;
  if (String)
  {
    while (String[Length])
    {
      ++Length;
    }
  }
  return Length;
}

int32 FCString::Strcmp(const TCHAR* A, const TCHAR* B)
{
  // The largest SIZE_T serves as no limit; the terminator or a difference ends the loop.
  return CompareN<false>(A, B, static_cast<SIZE_T>(-1));
}

int32 FCString::Stricmp(const TCHAR* A, const TCHAR* B)
{
  return CompareN<true>(A, B, static_cast<SIZE_T>(-1));
}

int32 FCString::Strncmp(const TCHAR* A, const TCHAR* B, SIZE_T Count)
{
  return CompareN<false>(A, B, Count);
}

int32 FCString::Strnicmp(const TCHAR* A, const TCHAR* B, SIZE_T Count)
{
  return CompareN<true>(A, B, Count);
}

const TCHAR* FCString::Strstr(const TCHAR* String, const TCHAR* Find)
{
  return Search<false>(String, Find);
}

const TCHAR* FCString::Stristr(const TCHAR* String, const TCHAR* Find)
{
  return Search<true>(String, Find);
}

int32 FCString::Atoi(const TCHAR* String)
{
  // The bounds passed are those of int32, so the cast loses nothing.
  return static_cast<int32>(ParseInteger(String, nullptr, 10, std::numeric_limits<int32>::min(),
                                         std::numeric_limits<int32>::max()));
}

int64 FCString::Atoi64(const TCHAR* String)
{
  return ParseInteger(String, nullptr, 10, std::numeric_limits<int64>::min(), std::numeric_limits<int64>::max());
}

float FCString::Atof(const TCHAR* String)
{
  const double Value = ParseFloating(String);
  // A finite double beyond float's range has no float value (converting it is undefined).
  if (std::isfinite(Value) && std::fabs(Value) > static_cast<double>(std::numeric_limits<float>::max()))
  {
    return Value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  // Infinities and NaN skip the range check above and keep their kind in the cast.
  return static_cast<float>(Value);
}

double FCString::Atod(const TCHAR* String)
{
  return ParseFloating(String);
}

int32 FCString::Strtoi(const TCHAR* Start, TCHAR** End, int32 Base)
{
  return static_cast<int32>(ParseInteger(Start, End, Base, std::numeric_limits<int32>::min(),
                                         std::numeric_limits<int32>::max()));
}

int64 FCString::Strtoi64(const TCHAR* Start, TCHAR** End, int32 Base)
{
  return ParseInteger(Start, End, Base, std::numeric_limits<int64>::min(), std::numeric_limits<int64>::max());
}

// Stricter than the parsers: white space and exponents are refused, so "1e5" is not numeric
// although Atof reads it.
bool FCString::IsNumeric(const TCHAR* String)
{
  String = OrEmpty(String);
  if (*String == 0)
  {
    return false;
  }
  if (*String == u'-' || *String == u'+')
  {
    ++String;
  }
  bool bHasDot = false;
  for (; *String; ++String)
  {
    if (*String == u'.')
    {
      if (bHasDot)
      {
        return false;
      }
      bHasDot = true;
    }
    else if (!FChar::IsDigit(*String))
    {
      return false;
    }
  }
  return true;
}

// The formatter behind FString::Printf. Each argument arrives with its type, so a conversion that
// does not fit its argument prints a converted value (or "(invalid)") instead of reading memory
// that is not there. Numbers are formatted without the process locale: the point is always '.'.
#include "Containers/String.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace
{
using PrintfDetail::FArg;

// One conversion as PrintfImpl parses it, left to right: flags, width, precision, length modifier,
// then the letter. The Append functions read it and do not change it.
struct FDirective
{
  bool bLeft = false;
  bool bPlus = false;
  bool bSpace = false;
  bool bAlternate = false;
  bool bZero = false;
  int32 Width = 0;
  // -1 means that no precision was given, which differs from an explicit 0: "%f" prints six
  // decimals, "%.0f" prints none.
  int32 Precision = -1;
  // Integer width the length modifier asks for; 0 keeps the argument's own width.
  int32 LengthBits = 0;
  TCHAR Conversion = 0;
};

// Reads arguments in order; a missing argument reads as 0.
class FArgReader
{
public:
  FArgReader(const FArg* InArgs, int32 InNum) : Args(InArgs), Num(InNum) {}
  // Callers here ignore the result and rely on Out being overwritten either way, so no value from
  // an earlier argument survives.
  bool Next(FArg& Out)
  {
    if (Index >= Num)
    {
      Out = FArg();
      return false;
    }
    Out = Args[Index++];
    return true;
  }

private:
  // Borrowed from the caller of PrintfImpl; the array must outlive the reader.
  const FArg* Args;
  int32 Num;
  int32 Index = 0;
};

// Widens an argument to 64 bits so that the caller can cut it to the width it wants. A large
// unsigned value keeps its bits even though it turns negative here; casting back to uint64
// restores it.
int64 ToSigned(const FArg& Arg)
{
  switch (Arg.Kind)
  {
    case FArg::EKind::Float:
    {
      // Drops the fraction toward zero, so -2.7 becomes -2. NaN and the infinities pass through
      // trunc unchanged and are caught by the tests below.
      const double Value = std::trunc(Arg.Float);
      if (std::isnan(Value))
      {
        return 0;
      }
      // As a double this literal rounds up to 2^63, the first value that does not fit. The test
      // must be >=, because converting an out-of-range double to int64 is undefined.
      if (Value >= 9223372036854775807.0)
      {
        return std::numeric_limits<int64>::max();
      }
      if (Value <= -9223372036854775808.0)
      {
        return std::numeric_limits<int64>::min();
      }
      return static_cast<int64>(Value);
    }
    case FArg::EKind::Unsigned:
      return static_cast<int64>(Arg.Unsigned);
    case FArg::EKind::Signed:
      return Arg.Signed;
    default:
      return static_cast<int64>(reinterpret_cast<UPTRINT>(Arg.Pointer));
  }
}

// The argument's bits cut to Bits, read as unsigned or as signed (sign-extended).
uint64 CutUnsigned(uint64 Raw, int32 Bits)
{
  // A 64-bit value must not be shifted by 64, hence the separate case. With Bits 8, 0x12C (300) is
  // masked by 0xFF to 0x2C (44).
  return Bits >= 64 ? Raw : (Raw & ((uint64(1) << Bits) - 1));
}

// Bits must be at least 1, because the sign bit sits at Bits - 1. With Bits 8, 0xFF has bit 0x80
// set, so the upper 56 bits are filled with ones and the result is -1; 0x7F stays 127.
int64 CutSigned(uint64 Raw, int32 Bits)
{
  if (Bits >= 64)
  {
    return static_cast<int64>(Raw);
  }
  const uint64 Low = CutUnsigned(Raw, Bits);
  const uint64 SignBit = uint64(1) << (Bits - 1);
  return static_cast<int64>((Low & SignBit) ? (Low | ~((uint64(1) << Bits) - 1)) : Low);
}

void AppendRepeated(FString& Out, TCHAR Character, int32 Count)
{
  for (int32 Index = 0; Index < Count; ++Index)
  {
    Out.AppendChar(Character);
  }
}

// Maps each byte to one TCHAR, so it suits only ASCII, such as the digits, signs and "inf" built
// here. The step through unsigned char prevents sign extension.
void AppendAscii(FString& Out, const std::string& Text)
{
  for (const char Character : Text)
  {
    Out.AppendChar(static_cast<TCHAR>(static_cast<unsigned char>(Character)));
  }
}

// Lays out Prefix (sign, "0x"), zeros and Body within the field width.
void AppendField(FString& Out, const FDirective& Directive, const std::string& Prefix, const std::string& Body, bool bZeroPadAllowed)
{
  const int32 Length = static_cast<int32>(Prefix.size() + Body.size());
  // A body longer than the width gets no padding and is never cut.
  const int32 Padding = std::max(Directive.Width - Length, 0);
  // Tested first so that '-' wins over '0', as in C.
  if (Directive.bLeft)
  {
    AppendAscii(Out, Prefix);
    AppendAscii(Out, Body);
    AppendRepeated(Out, u' ', Padding);
  }
  else if (Directive.bZero && bZeroPadAllowed)
  {
    // The zeros go between sign and digits: "%05d" of -42 has Length 3 and Padding 2, giving
    // "-0042". With spaces the sign stays next to the digits: "  -42".
    AppendAscii(Out, Prefix);
    AppendRepeated(Out, u'0', Padding);
    AppendAscii(Out, Body);
  }
  else
  {
    AppendRepeated(Out, u' ', Padding);
    AppendAscii(Out, Prefix);
    AppendAscii(Out, Body);
  }
}

// Cuts the value to its width, splits it into sign and magnitude, writes the digits, then applies
// precision and '#' before AppendField pads the result. The order matters: precision counts digits
// only, so the sign and "0x" stay in Prefix.
void AppendInteger(FString& Out, const FDirective& Directive, const FArg& Arg)
{
  const TCHAR Conv = Directive.Conversion;
  const bool bSigned = Conv == u'd' || Conv == u'i';
  // An explicit length modifier overrides the argument's own width, so "%hhd" of 300 prints 44.
  const int32 Bits = Directive.LengthBits ? Directive.LengthBits : Arg.Bits;
  const uint64 Raw = static_cast<uint64>(ToSigned(Arg));

  std::string Prefix;
  uint64 Magnitude = 0;
  if (bSigned)
  {
    const int64 Value = CutSigned(Raw, Bits);
    // Negated as unsigned, because the smallest int64 has no positive int64 counterpart; this way
    // its magnitude comes out as 2^63.
    Magnitude = Value < 0 ? uint64(0) - static_cast<uint64>(Value) : static_cast<uint64>(Value);
    if (Value < 0)
    {
      Prefix = "-";
    }
    else if (Directive.bPlus)
    {
      Prefix = "+";
    }
    else if (Directive.bSpace)
    {
      Prefix = " ";
    }
  }
  else
  {
    Magnitude = CutUnsigned(Raw, Bits);
  }

  const int Base = (Conv == u'x' || Conv == u'X') ? 16 : (Conv == u'o' ? 8 : 10);
  // The longest case, 64 bits in octal, takes 22 digits, so to_chars cannot run out of room and
  // its error code is not examined.
  char Digits[72];
  const std::to_chars_result Converted = std::to_chars(Digits, Digits + sizeof(Digits), Magnitude, Base);
  std::string Body(Digits, Converted.ptr);
  if (Conv == u'X')
  {
    for (char& Character : Body)
    {
      Character = static_cast<char>(std::toupper(static_cast<unsigned char>(Character)));
    }
  }
  if (Directive.Precision == 0 && Magnitude == 0)
  {
    Body.clear();  // as in C: "%.0d" of 0 prints no digits
  }
  // "%.5d" of 42 gives "00042".
  if (Directive.Precision > static_cast<int32>(Body.size()))
  {
    Body.insert(0, static_cast<SIZE_T>(Directive.Precision) - Body.size(), '0');
  }
  // Zero gets no prefix: "%#x" of 0 prints "0". In octal a zero is added only when precision has
  // not already supplied one, so "%#o" of 8 prints "010".
  if (Directive.bAlternate && Magnitude != 0)
  {
    if (Base == 16)
    {
      Prefix += Conv == u'X' ? "0X" : "0x";
    }
    else if (Base == 8 && (Body.empty() || Body[0] != '0'))
    {
      Body.insert(0, 1, '0');
    }
  }
  // A given precision turns zero padding off, as in C: "%08.3d" of 5 prints five spaces and "005".
  AppendField(Out, Directive, Prefix, Body, Directive.Precision < 0);
}

// Lets "%f" take integers too; above 2^53 they may be rounded. Strings and pointers yield 0.0 and
// are not read.
double ToDouble(const FArg& Arg)
{
  switch (Arg.Kind)
  {
    case FArg::EKind::Float:
      return Arg.Float;
    case FArg::EKind::Unsigned:
      return static_cast<double>(Arg.Unsigned);
    case FArg::EKind::Signed:
      return static_cast<double>(Arg.Signed);
    default:
      return 0.0;
  }
}

void AppendFloat(FString& Out, const FDirective& Directive, const FArg& Arg)
{
  const double Value = ToDouble(Arg);
  const TCHAR Conv = Directive.Conversion;
  const bool bUpper = Conv == u'F' || Conv == u'E' || Conv == u'G';
  // signbit rather than a comparison with 0, so that -0.0 keeps its minus. The digits are made
  // from fabs below, so the sign appears only once.
  std::string Prefix = std::signbit(Value) ? "-" : (Directive.bPlus ? "+" : (Directive.bSpace ? " " : ""));
  std::string Body;
  if (std::isnan(Value) || std::isinf(Value))
  {
    Body = std::isnan(Value) ? "nan" : "inf";
  }
  else
  {
    // A precision beyond what a double holds only adds zeros; the cap bounds the buffer.
    const int32 Precision = std::min(Directive.Precision < 0 ? 6 : Directive.Precision, 400);
    const std::chars_format Format = (Conv == u'f' || Conv == u'F')   ? std::chars_format::fixed
                                     : (Conv == u'e' || Conv == u'E') ? std::chars_format::scientific
                                                                      : std::chars_format::general;
    // The largest double has 309 digits before the point, so 400 characters beyond the precision
    // leave room for the point and exponent as well.
    std::string Buffer(static_cast<SIZE_T>(Precision) + 400, '\0');
    const std::to_chars_result Converted =
      std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), std::fabs(Value), Format, Precision);
    Body.assign(Buffer.data(), Converted.ptr);
    // With '#', the point stays even without decimals: "%#.0f" of 3 prints "3.". In scientific
    // form it goes before the exponent, turning "3e+00" into "3.e+00".
    if (Directive.bAlternate && Body.find('.') == std::string::npos && Format != std::chars_format::general)
    {
      const SIZE_T Exponent = Body.find('e');
      Body.insert(Exponent == std::string::npos ? Body.size() : Exponent, 1, '.');
    }
  }
  if (bUpper)
  {
    for (char& Character : Body)
    {
      Character = static_cast<char>(std::toupper(static_cast<unsigned char>(Character)));
    }
  }
  // Infinity and NaN are padded with spaces even under the '0' flag, so "%06f" never yields
  // "000inf".
  AppendField(Out, Directive, Prefix, Body, std::isfinite(Value));
}

// Precision caps the text and width then pads what is left: "%5.3s" of "abcdef" prints "  abc".
// The '0' flag has no effect here.
void AppendText(FString& Out, const FDirective& Directive, const FString& Text)
{
  const int32 Length = Directive.Precision >= 0 ? std::min(Directive.Precision, Text.Len()) : Text.Len();
  const int32 Padding = std::max(Directive.Width - Length, 0);
  if (!Directive.bLeft)
  {
    AppendRepeated(Out, u' ', Padding);
  }
  Out.AppendChars(*Text, Length);
  if (Directive.bLeft)
  {
    AppendRepeated(Out, u' ', Padding);
  }
}

// The argument's kind, not the format letter, decides whether memory is read as text: a number or
// a plain pointer given to "%s" is never followed. The placeholders obey width and precision too.
void AppendString(FString& Out, const FDirective& Directive, const FArg& Arg)
{
  switch (Arg.Kind)
  {
    case FArg::EKind::WideString:
      AppendText(Out, Directive, Arg.WideString ? FString(Arg.WideString) : FString(u"(null)"));
      break;
    case FArg::EKind::Utf8String:
      AppendText(Out, Directive, Arg.Utf8String ? FString(Arg.Utf8String) : FString(u"(null)"));
      break;
    case FArg::EKind::Pointer:
      AppendText(Out, Directive, Arg.Pointer ? FString(u"(invalid)") : FString(u"(null)"));
      break;
    default:
      AppendText(Out, Directive, FString(u"(invalid)"));
      break;
  }
}

void AppendCharacter(FString& Out, const FDirective& Directive, const FArg& Arg)
{
  // A negative value such as -1 becomes 0xFFFFFFFF here, which lies above the last code point and
  // so prints U+FFFD.
  const uint64 CodePoint = CutUnsigned(static_cast<uint64>(ToSigned(Arg)), 32);
  FString Text;
  // A zero adds no character, which keeps a NUL out of the result, but the width still applies:
  // "%3c" of 0 prints three spaces.
  if (CodePoint == 0)
  {
    Text = FString();
  }
  else if (CodePoint < 0x10000)
  {
    Text.AppendChar(static_cast<TCHAR>(CodePoint));
  }
  else if (CodePoint <= 0x10FFFF)
  {
    // Splits a code point above 0xFFFF into a surrogate pair. For 0x1F600 the offset is 0xF600;
    // its upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
    Text.AppendChar(static_cast<TCHAR>(0xD800 + ((CodePoint - 0x10000) >> 10)));
    Text.AppendChar(static_cast<TCHAR>(0xDC00 + ((CodePoint - 0x10000) & 0x3FF)));
  }
  else
  {
    Text.AppendChar(static_cast<TCHAR>(0xFFFD));
  }
  FDirective TextDirective = Directive;
  // AppendText would read a precision as a length limit, and "%.0c" would lose its character.
  TextDirective.Precision = -1;
  AppendText(Out, TextDirective, Text);
}

// Prints lowercase hexadecimal with spaces for padding, whatever the '0' flag says. A null pointer
// prints "0x0".
void AppendPointer(FString& Out, const FDirective& Directive, const FArg& Arg)
{
  const uint64 Address = static_cast<uint64>(ToSigned(Arg));
  char Digits[32];
  const std::to_chars_result Converted = std::to_chars(Digits, Digits + sizeof(Digits), Address, 16);
  AppendField(Out, Directive, "0x", std::string(Digits, Converted.ptr), false);
}

// Reads a decimal number or '*' (taken from the arguments); returns false when there is none.
bool ParseNumber(const TCHAR*& At, FArgReader& Reader, int32& OutValue)
{
  if (*At == u'*')
  {
    ++At;
    FArg Arg;
    Reader.Next(Arg);
    const int64 Value = ToSigned(Arg);
    // Bounds the field size and lets the caller negate a width without overflow. The sign is kept
    // because the caller gives it a meaning.
    OutValue = static_cast<int32>(std::clamp<int64>(Value, -100000, 100000));
    return true;
  }
  if (!FChar::IsDigit(*At))
  {
    // OutValue stays untouched, so "%.f" keeps the precision of 0 that the caller has set.
    return false;
  }
  int64 Value = 0;
  while (FChar::IsDigit(*At))
  {
    // Capping at every step keeps Value small however many digits follow, while the loop still
    // consumes them all.
    Value = std::min<int64>(Value * 10 + (*At - u'0'), 100000);
    ++At;
  }
  OutValue = static_cast<int32>(Value);
  return true;
}

// Returns the width in bits, or 0 for the argument's own, and advances At only past a modifier it
// recognises.
int32 ParseLength(const TCHAR*& At)
{
  switch (*At)
  {
    case u'h':
      ++At;
      if (*At == u'h')
      {
        ++At;
        return 8;
      }
      return 16;
    case u'l':
      ++At;
      if (*At == u'l')
      {
        ++At;
        return 64;
      }
      return 0;  // long: the argument's own width
    case u'j':
    case u'z':
    case u't':
    case u'q':
      ++At;
      return 64;
    case u'L':
      ++At;
      return 0;
    case u'I':
      // The tests run left to right and stop at the first mismatch, so a format ending after 'I'
      // is not read past its NUL. A lone 'I' is not consumed and is later treated as an unknown
      // conversion.
      if (At[1] == u'6' && At[2] == u'4')
      {
        At += 3;
        return 64;
      }
      if (At[1] == u'3' && At[2] == u'2')
      {
        At += 3;
        return 32;
      }
      return 0;
    default:
      return 0;
  }
}
}  // namespace

// Copies literal text in runs and hands each conversion to the Append function for its letter.
// Arguments are taken strictly in order: a '*' width, a '*' precision, then the value. Format must
// end with a NUL; a null Format gives an empty string.
FString FString::PrintfImpl(const TCHAR* Format, const PrintfDetail::FArg* Args, int32 NumArgs)
{
  FString Out;
  if (!Format)
  {
    return Out;
  }
  FArgReader Reader(Args, NumArgs);
  const TCHAR* At = Format;
  while (*At)
  {
    if (*At != u'%')
    {
      const TCHAR* Run = At;
      while (*At && *At != u'%')
      {
        ++At;
      }
      Out.AppendChars(Run, static_cast<int32>(At - Run));
      continue;
    }
    // Remembered so that an unknown or unfinished conversion can be copied out as written.
    const TCHAR* const DirectiveStart = At++;
    if (*At == u'%')
    {
      Out.AppendChar(u'%');
      ++At;
      continue;
    }

    FDirective Directive;
    // Flags may come in any order and repeat. A leading '0' is taken here, so "%08d" means zero
    // padding with width 8.
    for (bool bFlags = true; bFlags;)
    {
      switch (*At)
      {
        case u'-': Directive.bLeft = true; ++At; break;
        case u'+': Directive.bPlus = true; ++At; break;
        case u' ': Directive.bSpace = true; ++At; break;
        case u'#': Directive.bAlternate = true; ++At; break;
        case u'0': Directive.bZero = true; ++At; break;
        default: bFlags = false; break;
      }
    }
    // Only '*' can give a negative width, since a written '-' was already taken as a flag. "%*d"
    // with -6 and 42 prints "42" followed by four spaces.
    if (ParseNumber(At, Reader, Directive.Width) && Directive.Width < 0)
    {
      Directive.bLeft = true;
      Directive.Width = -Directive.Width;
    }
    if (*At == u'.')
    {
      ++At;
      Directive.Precision = 0;
      ParseNumber(At, Reader, Directive.Precision);
      if (Directive.Precision < 0)
      {
        Directive.Precision = -1;  // a negative precision from '*' means none
      }
    }
    Directive.LengthBits = ParseLength(At);
    Directive.Conversion = *At;
    // Must come before the step past the letter: moving beyond the terminating NUL would let the
    // loop read outside the format.
    if (Directive.Conversion == 0)
    {
      Out.AppendChars(DirectiveStart, static_cast<int32>(At - DirectiveStart));  // a format ending inside a conversion
      break;
    }
    ++At;

    FArg Arg;
    switch (Directive.Conversion)
    {
      case u'd': case u'i': case u'u': case u'x': case u'X': case u'o':
        Reader.Next(Arg);
        AppendInteger(Out, Directive, Arg);
        break;
      case u'f': case u'F': case u'e': case u'E': case u'g': case u'G':
        Reader.Next(Arg);
        AppendFloat(Out, Directive, Arg);
        break;
      case u's': case u'S':
        Reader.Next(Arg);
        AppendString(Out, Directive, Arg);
        break;
      case u'c':
        Reader.Next(Arg);
        AppendCharacter(Out, Directive, Arg);
        break;
      case u'p':
        Reader.Next(Arg);
        AppendPointer(Out, Directive, Arg);
        break;
      // Takes no value argument, so later conversions still line up with theirs.
      default:
        // Not a conversion we know: keep the text as written.
        Out.AppendChars(DirectiveStart, static_cast<int32>(At - DirectiveStart));
        break;
    }
  }
  return Out;
}

// The text forms of the JSON writer's strings and numbers.
#include "Serialization/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace
{
FString FromChars(const char* Begin, const char* End)
{
  FString Text;
  for (const char* Char = Begin; Char < End; ++Char)
  {
    Text.AppendChar(static_cast<TCHAR>(*Char));
  }
  return Text;
}

template <class IntegerType>
FString IntegerToText(IntegerType Number)
{
  char Buffer[32];
  const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Number);
  return FromChars(Buffer, Result.ptr);
}
}  // namespace

void JsonWriterDetail::AppendQuoted(FString& Out, const FString& Text)
{
  static constexpr TCHAR HexDigits[] = u"0123456789abcdef";
  Out.AppendChar(TEXT('"'));
  for (int32 Index = 0; Index < Text.Len(); ++Index)
  {
    const TCHAR Char = Text[Index];
    switch (Char)
    {
      case TEXT('"'): Out += TEXT("\\\""); break;
      case TEXT('\\'): Out += TEXT("\\\\"); break;
      case TEXT('\b'): Out += TEXT("\\b"); break;
      case TEXT('\f'): Out += TEXT("\\f"); break;
      case TEXT('\n'): Out += TEXT("\\n"); break;
      case TEXT('\r'): Out += TEXT("\\r"); break;
      case TEXT('\t'): Out += TEXT("\\t"); break;
      default:
        if (Char < 0x20)
        {
          Out += TEXT("\\u00");
          Out.AppendChar(HexDigits[Char >> 4]);
          Out.AppendChar(HexDigits[Char & 0xF]);
        }
        else
        {
          Out.AppendChar(Char);
        }
        break;
    }
  }
  Out.AppendChar(TEXT('"'));
}

FString JsonWriterDetail::NumberText(double Number)
{
  // "nan" or "inf" would make the whole document unreadable.
  if (!std::isfinite(Number))
  {
    UE_LOG(LogJson, Warning, TEXT("A JSON number cannot be %s; written as null."),
           std::isnan(Number) ? TEXT("NaN") : TEXT("infinite"));
    return TEXT("null");
  }
  // "-0" would read back as the integer 0 and lose its sign.
  if (Number == 0.0 && std::signbit(Number))
  {
    return TEXT("-0.0");
  }
  // The same text as printf's "%.17g", whatever the process locale.
  char Buffer[40];
  const std::to_chars_result Result =
    std::to_chars(Buffer, Buffer + sizeof(Buffer), Number, std::chars_format::general, 17);
  return FromChars(Buffer, Result.ptr);
}

FString JsonWriterDetail::IntegerText(int64 Number)
{
  return IntegerToText(Number);
}

FString JsonWriterDetail::UnsignedText(uint64 Number)
{
  return IntegerToText(Number);
}

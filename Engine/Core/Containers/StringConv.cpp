#include "Containers/StringConv.h"

#include "Containers/String.h"

#include <cstring>

namespace
{
constexpr char32_t ReplacementCharacter = 0xFFFD;

void AppendUtf8(std::string& Out, char32_t CodePoint)
{
  if (CodePoint < 0x80)
  {
    Out += static_cast<char>(CodePoint);
  }
  else if (CodePoint < 0x800)
  {
    Out += static_cast<char>(0xC0 | (CodePoint >> 6));
    Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
  }
  else if (CodePoint < 0x10000)
  {
    Out += static_cast<char>(0xE0 | (CodePoint >> 12));
    Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
  }
  else
  {
    Out += static_cast<char>(0xF0 | (CodePoint >> 18));
    Out += static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
  }
}

void AppendUtf16(std::u16string& Out, char32_t CodePoint)
{
  if (CodePoint < 0x10000)
  {
    Out += static_cast<char16_t>(CodePoint);
  }
  else
  {
    CodePoint -= 0x10000;
    Out += static_cast<char16_t>(0xD800 + (CodePoint >> 10));
    Out += static_cast<char16_t>(0xDC00 + (CodePoint & 0x3FF));
  }
}

// Length of the sequence a UTF-8 lead byte starts and the allowed range of its second byte;
// 0 for a byte that cannot start a sequence (continuation bytes, C0, C1, F5 and above).
int32 SequenceLength(uint8 Lead, uint8& SecondMin, uint8& SecondMax)
{
  SecondMin = 0x80;
  SecondMax = 0xBF;
  if (Lead >= 0xC2 && Lead <= 0xDF)
  {
    return 2;
  }
  if (Lead >= 0xE0 && Lead <= 0xEF)
  {
    if (Lead == 0xE0)
    {
      SecondMin = 0xA0;  // shorter forms are overlong
    }
    else if (Lead == 0xED)
    {
      SecondMax = 0x9F;  // UTF-16 surrogates are not characters
    }
    return 3;
  }
  if (Lead >= 0xF0 && Lead <= 0xF4)
  {
    if (Lead == 0xF0)
    {
      SecondMin = 0x90;
    }
    else if (Lead == 0xF4)
    {
      SecondMax = 0x8F;  // beyond U+10FFFF
    }
    return 4;
  }
  return 0;
}
}  // namespace

namespace StringConv
{
std::string Utf16ToUtf8(const TCHAR* Source, SIZE_T Length)
{
  std::string Out;
  Out.reserve(Length);
  for (SIZE_T Index = 0; Index < Length; ++Index)
  {
    const char32_t Unit = Source[Index];
    if (Unit >= 0xD800 && Unit <= 0xDBFF && Index + 1 < Length && Source[Index + 1] >= 0xDC00 &&
        Source[Index + 1] <= 0xDFFF)
    {
      AppendUtf8(Out, 0x10000 + ((Unit - 0xD800) << 10) + (Source[Index + 1] - 0xDC00));
      ++Index;
    }
    else if (Unit >= 0xD800 && Unit <= 0xDFFF)
    {
      AppendUtf8(Out, ReplacementCharacter);
    }
    else
    {
      AppendUtf8(Out, Unit);
    }
  }
  return Out;
}

std::u16string Utf8ToUtf16(const ANSICHAR* Source, SIZE_T Length)
{
  std::u16string Out;
  Out.reserve(Length);
  const uint8* const Bytes = reinterpret_cast<const uint8*>(Source);
  SIZE_T Index = 0;
  while (Index < Length)
  {
    const uint8 Lead = Bytes[Index];
    if (Lead < 0x80)
    {
      Out += static_cast<char16_t>(Lead);
      ++Index;
      continue;
    }
    uint8 SecondMin = 0;
    uint8 SecondMax = 0;
    const int32 Needed = SequenceLength(Lead, SecondMin, SecondMax);
    if (Needed == 0)
    {
      Out += static_cast<char16_t>(ReplacementCharacter);
      ++Index;
      continue;
    }
    char32_t CodePoint = Lead & (0x7F >> Needed);
    int32 Taken = 1;
    for (; Taken < Needed && Index + Taken < Length; ++Taken)
    {
      const uint8 Byte = Bytes[Index + Taken];
      const uint8 Min = Taken == 1 ? SecondMin : 0x80;
      const uint8 Max = Taken == 1 ? SecondMax : 0xBF;
      if (Byte < Min || Byte > Max)
      {
        break;
      }
      CodePoint = (CodePoint << 6) | (Byte & 0x3F);
    }
    // A sequence cut short becomes one replacement character for the bytes it did have.
    AppendUtf16(Out, Taken == Needed ? CodePoint : ReplacementCharacter);
    Index += Taken;
  }
  return Out;
}
}  // namespace StringConv

std::string ToUtf8(const FString& String)
{
  return StringConv::Utf16ToUtf8(*String, String.Len());
}

FString FromUtf8(std::string_view Utf8)
{
  // Every unit is kept, a NUL too: text read from a file or a reply must not end early unnoticed
  // (a reader after it then sees the NUL and can refuse the text).
  const std::u16string Wide = StringConv::Utf8ToUtf16(Utf8.data(), Utf8.size());
  FString Out;
  if (!Wide.empty())
  {
    TArray<TCHAR>& Units = Out.GetCharArray();
    Units.SetNumUninitialized(static_cast<int32>(Wide.size()) + 1);
    std::memcpy(Units.GetData(), Wide.data(), Wide.size() * sizeof(TCHAR));
    Units[static_cast<int32>(Wide.size())] = 0;
  }
  return Out;
}

FTCHARToUTF8::FTCHARToUTF8(const TCHAR* Source)
  : FTCHARToUTF8(Source, FCString::Strlen(Source))
{
}

FTCHARToUTF8::FTCHARToUTF8(const TCHAR* Source, int32 Length)
  : Buffer(Source && Length > 0 ? StringConv::Utf16ToUtf8(Source, static_cast<SIZE_T>(Length)) : std::string())
{
}

FUTF8ToTCHAR::FUTF8ToTCHAR(const ANSICHAR* Source)
  : FUTF8ToTCHAR(Source, Source ? static_cast<int32>(std::strlen(Source)) : 0)
{
}

FUTF8ToTCHAR::FUTF8ToTCHAR(const ANSICHAR* Source, int32 Length)
  : Buffer(Source && Length > 0 ? StringConv::Utf8ToUtf16(Source, static_cast<SIZE_T>(Length)) : std::u16string())
{
}

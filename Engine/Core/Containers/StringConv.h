// Conversion between UTF-16 (TCHAR) and UTF-8, used at every boundary with a library or the
// operating system. Malformed input (a lone surrogate, an invalid or truncated UTF-8 sequence)
// becomes U+FFFD, one per maximal invalid subpart; nothing is dropped silently and nothing reads
// past the input.
#pragma once

#include "HAL/Platform.h"

#include <string>
#include <string_view>

class FString;

namespace StringConv
{
std::string Utf16ToUtf8(const TCHAR* Source, SIZE_T Length);
std::u16string Utf8ToUtf16(const ANSICHAR* Source, SIZE_T Length);
}  // namespace StringConv

std::string ToUtf8(const FString& String);
FString FromUtf8(std::string_view Utf8);

// Holds the UTF-8 form of a TCHAR string for as long as the converter lives.
class FTCHARToUTF8
{
public:
  explicit FTCHARToUTF8(const TCHAR* Source);
  FTCHARToUTF8(const TCHAR* Source, int32 Length);
  const ANSICHAR* Get() const { return Buffer.c_str(); }
  // Bytes, without the terminating NUL.
  int32 Length() const { return static_cast<int32>(Buffer.size()); }

private:
  std::string Buffer;
};

// Holds the UTF-16 form of a UTF-8 string for as long as the converter lives.
class FUTF8ToTCHAR
{
public:
  explicit FUTF8ToTCHAR(const ANSICHAR* Source);
  FUTF8ToTCHAR(const ANSICHAR* Source, int32 Length);
  const TCHAR* Get() const { return Buffer.c_str(); }
  // UTF-16 units, without the terminating NUL.
  int32 Length() const { return static_cast<int32>(Buffer.size()); }

private:
  std::u16string Buffer;
};

// The converted string lives until the end of the full expression, as with the engine's macros:
// pass it straight to a call, copy it if it must outlive the statement.
#define TCHAR_TO_UTF8(Str) (const_cast<ANSICHAR*>(FTCHARToUTF8(static_cast<const TCHAR*>(Str)).Get()))
#define UTF8_TO_TCHAR(Str) (const_cast<TCHAR*>(FUTF8ToTCHAR(static_cast<const ANSICHAR*>(Str)).Get()))
// Narrow strings on this platform are UTF-8.
#define TCHAR_TO_ANSI(Str) TCHAR_TO_UTF8(Str)
#define ANSI_TO_TCHAR(Str) UTF8_TO_TCHAR(Str)

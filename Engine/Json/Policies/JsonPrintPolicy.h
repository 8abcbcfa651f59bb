// What every print policy of the JSON writer shares: characters go to the output unchanged.
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"

#include <type_traits>

template <class CharType>
struct TJsonPrintPolicy
{
  static_assert(std::is_same_v<CharType, TCHAR>, "the JSON writer writes TCHAR text");

  static void WriteChar(FString& Stream, CharType Char) { Stream.AppendChar(Char); }
  static void WriteString(FString& Stream, const FString& String) { Stream.Append(String); }
};

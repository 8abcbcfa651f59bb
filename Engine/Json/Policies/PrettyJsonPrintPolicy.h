// Human-readable output: one member or element per line, indented with one tab a level, and a
// space after each ':'.
#pragma once

#include "Policies/JsonPrintPolicy.h"

template <class CharType>
struct TPrettyJsonPrintPolicy : public TJsonPrintPolicy<CharType>
{
  static void WriteLineTerminator(FString& Stream) { Stream.AppendChar(TEXT('\n')); }

  static void WriteTabs(FString& Stream, int32 Count)
  {
    for (int32 Index = 0; Index < Count; ++Index)
    {
      Stream.AppendChar(TEXT('\t'));
    }
  }

  static void WriteSpace(FString& Stream) { Stream.AppendChar(TEXT(' ')); }
};

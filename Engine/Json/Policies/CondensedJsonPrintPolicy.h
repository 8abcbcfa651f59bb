// Compact output: no white space at all between the tokens.
#pragma once

#include "Policies/JsonPrintPolicy.h"

template <class CharType>
struct TCondensedJsonPrintPolicy : public TJsonPrintPolicy<CharType>
{
  static void WriteLineTerminator(FString&) {}
  static void WriteTabs(FString&, int32) {}
  static void WriteSpace(FString&) {}
};

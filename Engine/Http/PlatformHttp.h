// FPlatformHttp: helpers for building request addresses.
#pragma once

#include "Containers/String.h"

struct FPlatformHttp
{
  // Percent-encodes a query component: the text as UTF-8, every byte other than the unreserved
  // characters A-Z, a-z, 0-9, '-', '_', '.' and '~' written as '%' and two upper-case hex digits,
  // so that '&', '=', '#', '+', blanks and non-ASCII text cannot change the query's structure.
  static FString UrlEncode(const FString& UnencodedString);
};

using FGenericPlatformHttp = FPlatformHttp;

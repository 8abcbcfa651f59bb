/*
 * Keeps a finished transfer's reply in the engine's own types and answers questions about it. The
 * constructor copies code, headers and body, so the object does not depend on the transfer
 * afterwards.
 */
#include "CurlHttpResponse.h"

#include "Containers/StringConv.h"
#include "CurlHttpThread.h"
#include "Math/NumericLimits.h"

#include <string_view>

// InURL is the address the request was given, not the one a redirect led to.
FCurlHttpResponse::FCurlHttpResponse(const FString& InURL, const FCurlTransfer& Transfer)
  : URL(InURL), ResponseCode(static_cast<int32>(Transfer.ResponseCode)),
    Content(Transfer.ResponseBody.data(), static_cast<int32>(Transfer.ResponseBody.size()))
{
  for (const std::pair<std::string, std::string>& Header : Transfer.ResponseHeaders)
  {
    Headers.Add(TPair<FString, FString>(FromUtf8(Header.first), FromUtf8(Header.second)));
  }
}

FString FCurlHttpResponse::GetHeader(const FString& HeaderName) const
{
  // A header that came several times reads as its values joined, as HTTP defines.
  FString Value;
  // A flag, not a test for empty text: an empty value followed by "b" must read ", b".
  bool bFound = false;
  for (const TPair<FString, FString>& Header : Headers)
  {
    if (Header.Key.Equals(HeaderName, ESearchCase::IgnoreCase))
    {
      if (bFound)
      {
        Value += TEXT(", ");
      }
      Value += Header.Value;
      bFound = true;
    }
  }
  return Value;
}

// Reads the header, not the size of Content. Missing or non-digit text, such as the joined "12,
// 12", gives 0; "3000000000" stops at MAX_int32 before Length can overflow.
int32 FCurlHttpResponse::GetContentLength() const
{
  const FString Text = GetHeader(TEXT("Content-Length"));
  if (Text.IsEmpty())
  {
    return 0;
  }
  int64 Length = 0;
  for (int32 Index = 0; Index < Text.Len(); ++Index)
  {
    const TCHAR C = Text[Index];
    if (C < TEXT('0') || C > TEXT('9'))
    {
      return 0;
    }
    Length = Length * 10 + (C - TEXT('0'));
    if (Length > MAX_int32)
    {
      return MAX_int32;
    }
  }
  return static_cast<int32>(Length);
}

// The length is passed along because the body has no terminator and may contain zero bytes.
FString FCurlHttpResponse::GetContentAsString() const
{
  return FromUtf8(std::string_view(reinterpret_cast<const char*>(Content.GetData()), static_cast<size_t>(Content.Num())));
}

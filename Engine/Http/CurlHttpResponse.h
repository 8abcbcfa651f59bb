// FCurlHttpResponse: the final reply of one transfer, copied out of the worker's buffers on the
// game thread when the request completes.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "Interfaces/IHttpResponse.h"
#include "Templates/Pair.h"

struct FCurlTransfer;

class FCurlHttpResponse final : public IHttpResponse
{
public:
  FCurlHttpResponse(const FString& InURL, const FCurlTransfer& Transfer);

  FString GetURL() const override { return URL; }
  FString GetHeader(const FString& HeaderName) const override;
  FString GetContentType() const override { return GetHeader(TEXT("Content-Type")); }
  int32 GetContentLength() const override;
  const TArray<uint8>& GetContent() const override { return Content; }
  int32 GetResponseCode() const override { return ResponseCode; }
  FString GetContentAsString() const override;

private:
  FString URL;
  int32 ResponseCode = 0;
  TArray<TPair<FString, FString>> Headers;
  TArray<uint8> Content;
};

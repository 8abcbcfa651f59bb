// IHttpBase: what a request and a response both answer: the address, the headers and the content.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "HAL/Platform.h"

class IHttpBase
{
public:
  virtual ~IHttpBase() = default;

  // The address of the request (a response answers its request's address).
  virtual FString GetURL() const = 0;
  // The value of the header named HeaderName (letter case ignored); empty when there is none.
  virtual FString GetHeader(const FString& HeaderName) const = 0;
  // The "Content-Type" header; empty when there is none.
  virtual FString GetContentType() const = 0;
  // A request: the length of its content. A response: its "Content-Length" header, 0 when it has
  // none; the length of the body that arrived is GetContent().Num().
  virtual int32 GetContentLength() const = 0;
  // The content bytes: the request's body as set, or the response's body as received.
  virtual const TArray<uint8>& GetContent() const = 0;
};

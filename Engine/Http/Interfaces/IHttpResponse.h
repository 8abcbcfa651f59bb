// IHttpResponse: the reply to a request that reached a server, as its completion receives it.
#pragma once

#include "Interfaces/IHttpBase.h"

class IHttpResponse : public IHttpBase
{
public:
  // The HTTP status code of the final reply (after redirects), such as 200 or 404.
  virtual int32 GetResponseCode() const = 0;
  // The body read as UTF-8 text; malformed sequences become U+FFFD.
  virtual FString GetContentAsString() const = 0;
};

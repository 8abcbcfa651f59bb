// IHttpRequest: one HTTP request, made with FHttpModule::CreateRequest, configured and started on
// the game thread. Its progress and its completion are delivered on the game thread while the
// engine loop pumps the game-thread task queue.
#pragma once

#include "Delegates/Delegate.h"
#include "Interfaces/IHttpBase.h"
#include "Interfaces/IHttpResponse.h"
#include "Templates/SharedPointer.h"

class IHttpRequest;

namespace EHttpRequestStatus
{
enum Type
{
  // Made, not started yet.
  NotStarted,
  // Started, its completion has not run yet.
  Processing,
  // Ended without a response: refused before it left, connection error, time-out or cancel.
  Failed,
  // A response arrived (whatever its status code).
  Succeeded,
};

const TCHAR* ToString(Type Status);
}  // namespace EHttpRequestStatus

using FHttpRequestPtr = TSharedPtr<IHttpRequest>;
using FHttpResponsePtr = TSharedPtr<IHttpResponse>;

// The completion: the request, its response (null when it failed) and whether a response arrived.
DECLARE_DELEGATE_ThreeParams(FHttpRequestCompleteDelegate, FHttpRequestPtr, FHttpResponsePtr, bool);
// Progress: the request, the bytes of its body sent and of the response body received so far.
DECLARE_DELEGATE_ThreeParams(FHttpRequestProgressDelegate, FHttpRequestPtr, int32, int32);

class IHttpRequest : public IHttpBase, public TSharedFromThis<IHttpRequest>
{
public:
  // The verb, "GET" until SetVerb sets another.
  virtual FString GetVerb() const = 0;
  // The verb ("GET", "POST", ...), kept in capitals.
  virtual void SetVerb(const FString& Verb) = 0;
  // The address: http:// or https:// (others fail when the request starts).
  virtual void SetURL(const FString& URL) = 0;
  // The body, as bytes.
  virtual void SetContent(const TArray<uint8>& ContentPayload) = 0;
  // The body, as the UTF-8 form of ContentString.
  virtual void SetContentAsString(const FString& ContentString) = 0;
  // Sets a header, replacing one of the same name (letter case ignored). A name or value with a
  // line break is refused with a warning: it would forge further headers.
  virtual void SetHeader(const FString& HeaderName, const FString& HeaderValue) = 0;

  // The most time this request may take from its start to its last byte, in seconds, in place of
  // the module's total time limit; a value that is not a positive number is refused with a warning.
  virtual void SetTimeout(float InTimeoutSecs) = 0;
  // The largest response body this request takes, in bytes, in place of the module's limit (an
  // archive download may need more than a reply of the service); a larger body fails the request.
  // A value outside 1 to 2^31 - 1 is refused with a warning.
  virtual void SetMaxResponseBodySize(int64 InMaxBytes) = 0;

  // Starts the request. False when it could not start (an empty address, an invalid verb, already
  // running); a request that was refused that way still completes, as failed, at the next pump.
  virtual bool ProcessRequest() = 0;
  // Ends a running request; its completion then runs as failed. Nothing when it is not running.
  virtual void CancelRequest() = 0;

  virtual FHttpRequestCompleteDelegate& OnProcessRequestComplete() = 0;
  virtual FHttpRequestProgressDelegate& OnRequestProgress() = 0;

  virtual EHttpRequestStatus::Type GetStatus() const = 0;
};

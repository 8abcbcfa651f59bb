// FCurlHttpRequest: the request object the game holds. It lives on the game thread; what the
// worker needs is copied into an FCurlTransfer when the request starts.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "Misc/Optional.h"
#include "Interfaces/IHttpRequest.h"
#include "Templates/Pair.h"

#include <memory>

struct FCurlTransfer;

class FCurlHttpRequest final : public IHttpRequest
{
public:
  FString GetURL() const override { return URL; }
  FString GetHeader(const FString& HeaderName) const override;
  FString GetContentType() const override { return GetHeader(TEXT("Content-Type")); }
  int32 GetContentLength() const override { return Payload.Num(); }
  const TArray<uint8>& GetContent() const override { return Payload; }

  FString GetVerb() const override { return Verb; }
  void SetVerb(const FString& InVerb) override { Verb = InVerb.ToUpper(); }
  void SetURL(const FString& InURL) override { URL = InURL; }
  void SetContent(const TArray<uint8>& ContentPayload) override { Payload = ContentPayload; }
  void SetContentAsString(const FString& ContentString) override;
  void SetHeader(const FString& HeaderName, const FString& HeaderValue) override;
  void SetTimeout(float InTimeoutSecs) override;
  void SetMaxResponseBodySize(int64 InMaxBytes) override;

  bool ProcessRequest() override;
  void CancelRequest() override;

  FHttpRequestCompleteDelegate& OnProcessRequestComplete() override { return CompleteDelegate; }
  FHttpRequestProgressDelegate& OnRequestProgress() override { return ProgressDelegate; }

  EHttpRequestStatus::Type GetStatus() const override { return Status; }

  // Game thread, from the module: the worker has new progress figures for this request.
  void DeliverProgress();
  // Game thread, from the module: the transfer has ended (or was refused); runs the completion.
  void Finish();
  // Game thread, from the module when it shuts down: the transfer is dropped, nothing will run.
  void Abandon();

private:
  // The reason this request cannot start, or empty when it can.
  FString FindRefusal() const;
  std::shared_ptr<FCurlTransfer> MakeTransfer() const;

  FString URL;
  FString Verb = TEXT("GET");
  TArray<TPair<FString, FString>> Headers;
  TArray<uint8> Payload;
  // This request's own limits; unset, the module's apply.
  TOptional<float> TotalTimeoutSeconds;
  TOptional<int64> MaxResponseBodyBytes;
  FHttpRequestCompleteDelegate CompleteDelegate;
  FHttpRequestProgressDelegate ProgressDelegate;
  EHttpRequestStatus::Type Status = EHttpRequestStatus::NotStarted;

  // While processing: the transfer the worker runs.
  std::shared_ptr<FCurlTransfer> Transfer;
  bool bCancelled = false;
  int32 ReportedSent = 0;
  int32 ReportedReceived = 0;
};

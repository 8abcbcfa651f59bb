/*
 * Holds one HTTP request on the game thread and turns it into a transfer for the worker. The
 * setters collect address, verb, headers, body and limits; ProcessRequest copies them into an
 * FCurlTransfer and hands that to the module, so later setter calls do not alter the bytes being
 * sent. The module then calls back with DeliverProgress and ends the run with Finish, or with
 * Abandon at shutdown. Status and Transfer tie these steps together: Status blocks a second start,
 * and an empty Transfer means there is nothing left to report.
 */
#include "CurlHttpRequest.h"

#include "Async/TaskGraph.h"
#include "Containers/StringConv.h"
#include "CurlHttpResponse.h"
#include "CurlHttpThread.h"
#include "HttpLog.h"
#include "HttpModule.h"
#include "Math/NumericLimits.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace
{
// The address as the log may show it: scheme, host and path, never user, port, query or fragment.
FString DescribeForLog(const FString& URL)
{
  if (URL.IsEmpty())
  {
    return TEXT("(no address)");
  }
  CURLU* const Parsed = curl_url();
  // This text stands when libcurl gives no handle or cannot parse the address. The flag on the
  // parse admits schemes libcurl cannot speak, so those can still be named in the log.
  FString Described = TEXT("(unreadable address)");
  if (Parsed != nullptr &&
      curl_url_set(Parsed, CURLUPART_URL, ToUtf8(URL).c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
  {
    // A part that cannot be read stays null, is printed as empty text and may still be passed to
    // curl_free.
    char* Scheme = nullptr;
    char* Host = nullptr;
    char* Path = nullptr;
    curl_url_get(Parsed, CURLUPART_SCHEME, &Scheme, 0);
    curl_url_get(Parsed, CURLUPART_HOST, &Host, 0);
    curl_url_get(Parsed, CURLUPART_PATH, &Path, 0);
    Described = FromUtf8(Scheme ? Scheme : "") + TEXT("://") + FromUtf8(Host ? Host : "") + FromUtf8(Path ? Path : "");
    curl_free(Scheme);
    curl_free(Host);
    curl_free(Path);
  }
  curl_url_cleanup(Parsed);
  return Described;
}

bool HasLineBreak(const FString& Text) { return Text.Contains(TEXT("\r")) || Text.Contains(TEXT("\n")); }

// Accepts capitals, digits, '-' and '_'. Lower case would fail, but SetVerb has already raised it.
// An empty verb passes, because MakeTransfer sends it as GET.
bool IsVerbToken(const FString& Verb)
{
  for (int32 Index = 0; Index < Verb.Len(); ++Index)
  {
    const TCHAR C = Verb[Index];
    if (!((C >= TEXT('A') && C <= TEXT('Z')) || (C >= TEXT('0') && C <= TEXT('9')) || C == TEXT('-') || C == TEXT('_')))
    {
      return false;
    }
  }
  return true;
}

// The progress delegate takes int32, so 3,000,000,000 bytes are reported as 2,147,483,647 instead
// of wrapping to a negative number.
int32 ClampToInt32(int64 Value) { return static_cast<int32>(std::min<int64>(Value, MAX_int32)); }
}  // namespace

// SetHeader keeps one entry per name whatever its case, so the first match is the sole one. An
// empty result can mean a missing header or one set to an empty value.
FString FCurlHttpRequest::GetHeader(const FString& HeaderName) const
{
  for (const TPair<FString, FString>& Header : Headers)
  {
    if (Header.Key.Equals(HeaderName, ESearchCase::IgnoreCase))
    {
      return Header.Value;
    }
  }
  return FString();
}

// The payload is the UTF-8 bytes without a terminator, so GetContentLength counts bytes: a single
// "é" gives 2. The Content-Type header is left to the caller.
void FCurlHttpRequest::SetContentAsString(const FString& ContentString)
{
  const std::string Utf8 = ToUtf8(ContentString);
  Payload = TArray<uint8>(reinterpret_cast<const uint8*>(Utf8.data()), static_cast<int32>(Utf8.size()));
}

void FCurlHttpRequest::SetHeader(const FString& HeaderName, const FString& HeaderValue)
{
  // A line break or a colon in the name, or a line break in the value, would forge further
  // header lines: such a header is not sent.
  if (HeaderName.IsEmpty() || HeaderName.Contains(TEXT(":")) || HasLineBreak(HeaderName) || HasLineBreak(HeaderValue))
  {
    UE_LOG(LogHttp, Warning, TEXT("A request header with an empty name, a colon in its name or a line break was refused"));
    return;
  }
  // A second set under another case replaces the value but keeps the first spelling and position.
  // An empty value does not remove the header.
  for (TPair<FString, FString>& Header : Headers)
  {
    if (Header.Key.Equals(HeaderName, ESearchCase::IgnoreCase))
    {
      Header.Value = HeaderValue;
      return;
    }
  }
  Headers.Add(TPair<FString, FString>(HeaderName, HeaderValue));
}

// Limits the whole request, not the silence between bytes. A refused value leaves the earlier
// setting in force.
void FCurlHttpRequest::SetTimeout(float InTimeoutSecs)
{
  if (FHttpModule::IsValidTimeout(InTimeoutSecs, TEXT("Request time limit")))
  {
    TotalTimeoutSeconds = InTimeoutSecs;
  }
}

void FCurlHttpRequest::SetMaxResponseBodySize(int64 InMaxBytes)
{
  if (FHttpModule::IsValidBodyLimit(InMaxBytes, TEXT("Request body limit")))
  {
    MaxResponseBodyBytes = InMaxBytes;
  }
}

// Returns the first reason found; ProcessRequest passes it on as the transfer's error.
FString FCurlHttpRequest::FindRefusal() const
{
  if (URL.IsEmpty())
  {
    return TEXT("the address is empty");
  }
  // A verb with blanks or line breaks would rewrite the request line: it never leaves.
  if (!IsVerbToken(Verb))
  {
    return TEXT("the verb is not a valid token");
  }
  return FString();
}

// Copies what the worker needs, so the worker can run without reading this object.
std::shared_ptr<FCurlTransfer> FCurlHttpRequest::MakeTransfer() const
{
  std::shared_ptr<FCurlTransfer> Made = std::make_shared<FCurlTransfer>();
  Made->Id = FHttpModule::Get().NewTransferId();
  Made->Url = ToUtf8(URL);
  Made->Verb = Verb.IsEmpty() ? std::string("GET") : ToUtf8(Verb);
  for (const TPair<FString, FString>& Header : Headers)
  {
    // libcurl sends the length of the body it is given, so a stale length set by the caller can
    // never disagree with the bytes on the wire.
    if (Header.Key.Equals(TEXT("Content-Length"), ESearchCase::IgnoreCase))
    {
      continue;
    }
    // "Name;" is libcurl's spelling of a header sent with an empty value.
    Made->Headers.push_back(ToUtf8(Header.Key) + (Header.Value.IsEmpty() ? std::string(";") : ": " + ToUtf8(Header.Value)));
  }
  Made->Body.assign(Payload.GetData(), Payload.GetData() + Payload.Num());
  const FHttpModule& Module = FHttpModule::Get();
  // Rounds up, so 0.0004 s becomes 1 ms and not 0, which would expire at once; 1.5 s becomes 1500.
  // The cap of 1e9 s keeps huge or infinite limits within int64.
  const auto Milliseconds = [](double Seconds) {
    return std::chrono::milliseconds(static_cast<int64>(std::ceil(std::min(Seconds, 1e9) * 1000.0)));
  };
  // The inactivity limit comes from the module alone, while the total time and body size may be
  // overridden per request.
  Made->Timeout = Milliseconds(Module.GetHttpTimeout());
  Made->TotalTimeout = Milliseconds(TotalTimeoutSeconds.Get(Module.GetHttpTotalTimeout()));
  Made->MaxBodyBytes = MaxResponseBodyBytes.Get(Module.GetMaxResponseBodySize());
  return Made;
}

// False has two meanings. If the request is already running, nothing changes; if it is refused,
// the transfer still goes to the module, flagged as refused, and its end is reported through
// Finish.
bool FCurlHttpRequest::ProcessRequest()
{
  // Requests and their shared pointers belong to the game thread.
  checkf(IsInGameThread(), "HTTP requests are started on the game thread");
  if (Status == EHttpRequestStatus::Processing)
  {
    UE_LOG(LogHttp, Warning, TEXT("%s %s is already running"), *GetVerb(), *DescribeForLog(URL));
    return false;
  }
  // What the last run left is reset, so one object can be started again after it has ended.
  bCancelled = false;
  ReportedSent = 0;
  ReportedReceived = 0;
  Transfer = MakeTransfer();
  Status = EHttpRequestStatus::Processing;

  const FString Refusal = FindRefusal();
  if (!Refusal.IsEmpty())
  {
    Transfer->Error = ToUtf8(Refusal);
    FHttpModule::Get().StartTransfer(SharedThis(this), Transfer, true);
    return false;
  }
  FHttpModule::Get().StartTransfer(SharedThis(this), Transfer, false);
  return true;
}

// Asks for the end and does not wait for it: Status stays Processing until Finish. From here on
// progress is silent, and Finish reports failure even if the transfer completed in the meantime.
void FCurlHttpRequest::CancelRequest()
{
  if (Status != EHttpRequestStatus::Processing || bCancelled)
  {
    return;
  }
  bCancelled = true;
  FHttpModule::Get().CancelTransfer(Transfer);
}

void FCurlHttpRequest::DeliverProgress()
{
  // A report can arrive after the transfer was let go or cancelled; it is dropped.
  if (!Transfer || bCancelled)
  {
    return;
  }
  // Cleared before reading, so a change after the read is reported again.
  Transfer->bProgressReported.store(false);
  const int32 Sent = ClampToInt32(Transfer->BytesSent.load());
  const int32 Received = ClampToInt32(Transfer->BytesReceived.load());
  if (Sent == ReportedSent && Received == ReportedReceived)
  {
    return;
  }
  // Stored before the delegate runs, so the callback is the last thing done here.
  ReportedSent = Sent;
  ReportedReceived = Received;
  ProgressDelegate.ExecuteIfBound(SharedThis(this), Sent, Received);
}

void FCurlHttpRequest::Finish()
{
  // Emptied first, so a completion handler may start this request again without its new transfer
  // being lost.
  const std::shared_ptr<FCurlTransfer> Done = std::move(Transfer);
  check(Done);
  // Success means a reply arrived, whatever its code: a 404 counts as success with a response,
  // while a failed or cancelled run passes a null one.
  const bool bSucceeded = !bCancelled && Done->Result == ECurlTransferResult::Completed;
  TSharedPtr<FCurlHttpResponse> Response;
  if (bSucceeded)
  {
    Response = MakeShared<FCurlHttpResponse>(URL, *Done);
  }
  else if (bCancelled || Done->Result == ECurlTransferResult::Cancelled)
  {
    UE_LOG(LogHttp, Log, TEXT("%s %s was cancelled"), *GetVerb(), *DescribeForLog(URL));
  }
  else
  {
    UE_LOG(LogHttp, Warning, TEXT("%s %s failed: %s"), *GetVerb(), *DescribeForLog(URL), *FromUtf8(Done->Error));
  }
  // Set before the delegate, because ProcessRequest refuses to start while the status is
  // Processing.
  Status = bSucceeded ? EHttpRequestStatus::Succeeded : EHttpRequestStatus::Failed;
  CompleteDelegate.ExecuteIfBound(SharedThis(this), Response, bSucceeded);
}

void FCurlHttpRequest::Abandon()
{
  Transfer.reset();
  Status = EHttpRequestStatus::Failed;
}

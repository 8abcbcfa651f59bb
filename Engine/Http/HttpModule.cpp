/*
 * Keeps the table of requests in flight and connects them to the worker that carries out their
 * transfers. A started request is entered under its transfer's id, and the worker's reports come
 * back as game-thread tasks that carry only that id. Each task looks up the module and the request
 * again before it acts. The table has no lock, so it relies on being touched from the game thread
 * only.
 */
#include "HttpModule.h"

#include "Async/TaskGraph.h"
#include "CurlHttpRequest.h"
#include "CurlHttpThread.h"
#include "HttpLog.h"
#include "Modules/ModuleManager.h"

#include <curl/curl.h>

#include "Math/NumericLimits.h"

#include <cmath>

DEFINE_LOG_CATEGORY(LogHttp);

const TCHAR* EHttpRequestStatus::ToString(Type Status)
{
  switch (Status)
  {
    case NotStarted:
      return TEXT("NotStarted");
    case Processing:
      return TEXT("Processing");
    case Failed:
      return TEXT("Failed");
    case Succeeded:
      return TEXT("Succeeded");
  }
  return TEXT("Unknown");
}

IMPLEMENT_MODULE(FHttpModule, HTTP)

FHttpModule& FHttpModule::Get()
{
  return FModuleManager::LoadModuleChecked<FHttpModule>(TEXT("HTTP"));
}

FHttpModule* FHttpModule::GetIfLoaded()
{
  return static_cast<FHttpModule*>(FModuleManager::Get().GetModule(TEXT("HTTP")));
}

FHttpModule::FHttpModule()
{
  // libcurl's global set-up has to come before its other calls; the destructor holds the matching
  // cleanup.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // The worker posts to the game-thread queue until this module shuts down; touching the queue
  // now makes it older than the module, so it is destroyed after the module at exit.
  AsyncTask(ENamedThreads::GameThread, [] {});
}

FHttpModule::~FHttpModule()
{
  // The worker must have ended before libcurl's global state goes. After an earlier shutdown this
  // call finds no thread and an empty table.
  ShutdownModule();
  curl_global_cleanup();
}

TSharedRef<IHttpRequest> FHttpModule::CreateRequest() { return MakeShared<FCurlHttpRequest>(); }

bool FHttpModule::IsValidTimeout(float Value, const TCHAR* What)
{
  // NaN compares false with everything, so the test against zero alone would let it through.
  if (!std::isfinite(Value) || Value <= 0.0f)
  {
    UE_LOG(LogHttp, Warning, TEXT("%s %f refused: it must be a positive number of seconds"), What, Value);
    return false;
  }
  return true;
}

bool FHttpModule::IsValidBodyLimit(int64 Value, const TCHAR* What)
{
  if (Value <= 0 || Value > MAX_int32)
  {
    UE_LOG(LogHttp, Warning, TEXT("%s %lld refused: it must be 1 to %d bytes"), What, static_cast<long long>(Value),
           MAX_int32);
    return false;
  }
  return true;
}

void FHttpModule::SetHttpTimeout(float InTimeoutSeconds)
{
  if (IsValidTimeout(InTimeoutSeconds, TEXT("Http time-out")))
  {
    TimeoutSeconds = InTimeoutSeconds;
  }
}

void FHttpModule::SetHttpTotalTimeout(float InTimeoutSeconds)
{
  if (IsValidTimeout(InTimeoutSeconds, TEXT("Http total time limit")))
  {
    TotalTimeoutSeconds = InTimeoutSeconds;
  }
}

void FHttpModule::SetMaxResponseBodySize(int64 InMaxBytes)
{
  if (IsValidBodyLimit(InMaxBytes, TEXT("Http response body limit")))
  {
    MaxResponseBodyBytes = InMaxBytes;
  }
}

void FHttpModule::ShutdownModule()
{
  // Joining the worker first means that no further report is posted while the table is emptied.
  Thread.Reset();
  TArray<TSharedRef<FCurlHttpRequest>> Dropped;
  // The array's references keep the requests alive once the table is empty, and the loop does not
  // walk the table while Abandon runs.
  InFlight.GenerateValueArray(Dropped);
  InFlight.Empty();
  for (const TSharedRef<FCurlHttpRequest>& Request : Dropped)
  {
    Request->Abandon();
  }
}

void FHttpModule::StartTransfer(const TSharedRef<FCurlHttpRequest>& Request, const std::shared_ptr<FCurlTransfer>& Transfer,
                                bool bRefused)
{
  InFlight.Add(Transfer->Id, Request);
  const uint64 Id = Transfer->Id;
  // A refused transfer ends through the same table entry and queued task as a real one, so its
  // completion does not run inside the call that started it.
  if (bRefused)
  {
    AsyncTask(ENamedThreads::GameThread, [Id] {
      if (FHttpModule* Module = GetIfLoaded())
      {
        Module->OnTransferFinished(Id);
      }
    });
    return;
  }
  // The worker is made by the first transfer that needs it, and again by the first one after a
  // shutdown.
  if (!Thread.IsValid())
  {
    // The worker's reports become game-thread tasks; each looks its request up by id, so a report
    // that arrives after a shutdown finds nothing and does nothing.
    Thread.Reset(new FCurlHttpThread(
      [](const std::shared_ptr<FCurlTransfer>& Reported)
      {
        const uint64 ReportedId = Reported->Id;
        AsyncTask(ENamedThreads::GameThread, [ReportedId] {
          if (FHttpModule* Module = GetIfLoaded())
          {
            Module->OnTransferProgress(ReportedId);
          }
        });
      },
      [](const std::shared_ptr<FCurlTransfer>& Reported)
      {
        const uint64 ReportedId = Reported->Id;
        AsyncTask(ENamedThreads::GameThread, [ReportedId] {
          if (FHttpModule* Module = GetIfLoaded())
          {
            Module->OnTransferFinished(ReportedId);
          }
        });
      }));
  }
  Thread->AddTransfer(Transfer);
}

void FHttpModule::CancelTransfer(const std::shared_ptr<FCurlTransfer>& Transfer)
{
  // The flag is set before the wake-up, so the worker finds it when it looks.
  Transfer->bCancelRequested.store(true);
  if (Thread.IsValid())
  {
    Thread->WakeUp();
  }
}

void FHttpModule::OnTransferProgress(uint64 Id)
{
  if (const TSharedRef<FCurlHttpRequest>* Request = InFlight.Find(Id))
  {
    // A copy: the progress delegate may cancel the request or start others.
    const TSharedRef<FCurlHttpRequest> Held = *Request;
    Held->DeliverProgress();
  }
}

void FHttpModule::OnTransferFinished(uint64 Id)
{
  const TSharedRef<FCurlHttpRequest>* Found = InFlight.Find(Id);
  if (Found == nullptr)
  {
    return;
  }
  const TSharedRef<FCurlHttpRequest> Request = *Found;
  // The entry goes before Finish runs, so a completion that starts requests meets a table without
  // this one, and a second report for the same id stops at the null check. The copy above keeps
  // the request alive meanwhile, since Found no longer points to a valid entry.
  InFlight.Remove(Id);
  Request->Finish();
}

// FCurlHttpThread: the one worker thread that runs every HTTP transfer on libcurl's multi
// interface. It never touches game objects: it reports progress and the end of each transfer
// through the two functions it was made with, which hand them on to the game thread.
#pragma once

#include "HAL/Platform.h"
#include "HAL/Runnable.h"
#include "Templates/UniquePtr.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

enum class ECurlTransferResult
{
  // A response arrived (any status code).
  Completed,
  // Refused before it reached the worker, or a transport error.
  Failed,
  // No byte moved for the time-out, or the whole took longer than its limit.
  TimedOut,
  // Cancelled by its request.
  Cancelled,
};

// One transfer. The game thread fills the request part before the hand-over and reads the
// outcome only after the worker has reported the end, which is the worker's last write.
struct FCurlTransfer
{
  uint64 Id = 0;

  // The request, fixed at the hand-over.
  std::string Url;
  std::string Verb;
  std::vector<std::string> Headers;  // "Name: Value" lines
  std::vector<uint8> Body;
  std::chrono::milliseconds Timeout{30000};       // without a byte moving
  std::chrono::milliseconds TotalTimeout{300000};  // from the start to the end
  int64 MaxBodyBytes = int64(64) << 20;            // of the final reply's body

  // The outcome.
  ECurlTransferResult Result = ECurlTransferResult::Failed;
  std::string Error;  // why it failed: libcurl's text for its error code, never the address
  long ResponseCode = 0;
  std::vector<std::pair<std::string, std::string>> ResponseHeaders;  // of the final reply
  std::vector<uint8> ResponseBody;

  // Progress, written by the worker while the transfer runs.
  std::atomic<int64> BytesSent{0};
  std::atomic<int64> BytesReceived{0};
  // Set by the worker when it reports progress, cleared by the game thread when it reads it, so at
  // most one report waits in the game thread's queue.
  std::atomic<bool> bProgressReported{false};
  // Set by the game thread to end the transfer.
  std::atomic<bool> bCancelRequested{false};
};

class FRunnableThread;

class FCurlHttpThread final : public FRunnable
{
public:
  using FReportFunction = std::function<void(const std::shared_ptr<FCurlTransfer>&)>;

  // Starts the worker. OnProgress and OnFinished are called on the worker thread; OnFinished once
  // per transfer, after every OnProgress of it.
  FCurlHttpThread(FReportFunction InOnProgress, FReportFunction InOnFinished);
  // Stops the worker and waits for it; transfers still running are dropped without a report.
  ~FCurlHttpThread() override;
  FCurlHttpThread(const FCurlHttpThread&) = delete;
  FCurlHttpThread& operator=(const FCurlHttpThread&) = delete;

  // Hands a transfer to the worker. Without a worker (no thread could be made) the transfer ends
  // at once as failed.
  void AddTransfer(std::shared_ptr<FCurlTransfer> Transfer);
  // Has the worker look at cancel requests now rather than at its next wake-up.
  void WakeUp();

  // FRunnable, on the worker thread (Stop from any thread).
  uint32 Run() override;
  void Stop() override;

private:
  struct FActive;

  void StartTransfer(std::shared_ptr<FCurlTransfer> Transfer, std::vector<std::unique_ptr<FActive>>& Active);
  void FinishTransfer(FActive& Entry, ECurlTransferResult Result, const std::string& Error);
  void ReportProgress(FActive& Entry);

  FReportFunction OnProgress;
  FReportFunction OnFinished;

  void* Multi = nullptr;  // CURLM*, kept out of this header
  std::mutex Mutex;
  std::vector<std::shared_ptr<FCurlTransfer>> Incoming;
  bool bStopping = false;
  TUniquePtr<FRunnableThread> Thread;
};

// FHttpModule: the HTTP service of the platform layer, the module "HTTP". Requests are made, configured and started
// on the game thread; one worker thread runs every transfer on libcurl's multi interface and hands
// progress and completions to the game-thread task queue, which the engine loop pumps each frame,
// so delegates never run on the worker.
#pragma once

#include "Containers/Map.h"
#include "HAL/Platform.h"
#include "Interfaces/IHttpRequest.h"
#include "Modules/ModuleInterface.h"
#include "Templates/SharedPointer.h"
#include "Templates/UniquePtr.h"

#include <memory>

class FCurlHttpRequest;
class FCurlHttpThread;
struct FCurlTransfer;

class FHttpModule : public IModuleInterface
{
public:
  /** The module, loaded through the module manager when it was not yet. */
  static FHttpModule& Get();

  // A new request, not started.
  TSharedRef<IHttpRequest> CreateRequest();

  // The time-out of requests started from now on, in seconds: a request that moves no byte for
  // this long (connecting included) completes as failed. 30 s at start. A value that is not a
  // positive number is refused with a warning and the time-out stays as it was.
  void SetHttpTimeout(float InTimeoutSeconds);
  float GetHttpTimeout() const { return TimeoutSeconds; }

  // The most time a request started from now on may take in all, in seconds, however its bytes
  // trickle; a request past it completes as failed. 300 s at start; a request may set its own.
  // A value that is not a positive number is refused with a warning.
  void SetHttpTotalTimeout(float InTimeoutSeconds);
  float GetHttpTotalTimeout() const { return TotalTimeoutSeconds; }

  // The largest response body of requests started from now on, in bytes; a larger body fails the
  // request. 64 MiB at start (service replies and icons need far less; an archive download may
  // set more on its request). A value outside 1 to 2^31 - 1 is refused with a warning.
  void SetMaxResponseBodySize(int64 InMaxBytes);
  int64 GetMaxResponseBodySize() const { return MaxResponseBodyBytes; }

  // The checks of the two time limits and the body limit, shared with the requests' own setters:
  // false, with a warning naming What, when Value is out of range.
  static bool IsValidTimeout(float Value, const TCHAR* What);
  static bool IsValidBodyLimit(int64 Value, const TCHAR* What);

  // Stops the worker thread and waits for it. Requests still in flight are dropped: their
  // completions never run and their status becomes Failed. A later request starts a new worker.
  void ShutdownModule() override;

  FHttpModule();
  ~FHttpModule() override;
  FHttpModule(const FHttpModule&) = delete;
  FHttpModule& operator=(const FHttpModule&) = delete;

private:
  friend class FCurlHttpRequest;

  /** The loaded module, or null once it is shut down (a worker's late report then does nothing). */
  static FHttpModule* GetIfLoaded();

  // The module keeps Request until its completion has run. A refused transfer completes at the
  // next pump without reaching the worker.
  void StartTransfer(const TSharedRef<FCurlHttpRequest>& Request, const std::shared_ptr<FCurlTransfer>& Transfer,
                     bool bRefused);
  void CancelTransfer(const std::shared_ptr<FCurlTransfer>& Transfer);
  uint64 NewTransferId() { return NextTransferId++; }

  void OnTransferProgress(uint64 Id);
  void OnTransferFinished(uint64 Id);

  float TimeoutSeconds = 30.0f;
  float TotalTimeoutSeconds = 300.0f;
  int64 MaxResponseBodyBytes = int64(64) << 20;
  uint64 NextTransferId = 1;
  TMap<uint64, TSharedRef<FCurlHttpRequest>> InFlight;
  TUniquePtr<FCurlHttpThread> Thread;
};

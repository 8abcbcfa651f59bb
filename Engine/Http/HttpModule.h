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
  uint64 NextTransferId = 1;
  TMap<uint64, TSharedRef<FCurlHttpRequest>> InFlight;
  TUniquePtr<FCurlHttpThread> Thread;
};

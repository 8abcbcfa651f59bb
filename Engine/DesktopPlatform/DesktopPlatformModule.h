// The module "DesktopPlatform": its dialogs, and the answers a headless run gives them.
#pragma once

#include "Containers/Array.h"
#include "IDesktopPlatform.h"
#include "Modules/ModuleManager.h"

class FDesktopPlatformModule : public IModuleInterface
{
public:
  FDesktopPlatformModule();
  ~FDesktopPlatformModule() override;

  /** The module's dialogs; the module is loaded when it was not yet. */
  static IDesktopPlatform* Get();
  IDesktopPlatform* GetSingleton() const { return DesktopPlatform.Get(); }

  /** A request a dialog received in a headless run. */
  struct FDirectoryDialogRequest
  {
    FString Title;
    FString DefaultPath;
  };

  /** Headless runs: the next directory dialog chooses Folder. */
  static void QueueDirectoryDialogAnswer(const FString& Folder);
  /** Headless runs: the next directory dialog is cancelled (also what an empty queue does). */
  static void QueueDirectoryDialogCancel();
  /** Headless runs: the dialogs asked for so far, oldest first. */
  static TArray<FDirectoryDialogRequest> GetDirectoryDialogRequests();
  /** Forgets queued answers and recorded requests. */
  static void ResetHeadlessDialogs();

private:
  TUniquePtr<IDesktopPlatform> DesktopPlatform;
};

// IDesktopPlatform: the system's dialogs. A headless run (tests, the headless launcher) opens no
// dialog: it takes the answers a test queued (FDesktopPlatformModule). An interactive run asks
// zenity when it is on PATH; without it the dialog is cancelled and the caller keeps its folder.
#pragma once

#include "Containers/String.h"

class IDesktopPlatform
{
public:
  virtual ~IDesktopPlatform() = default;

  /** Asks for a folder. True and OutFolderName set to the chosen folder when one was chosen;
   *  false with OutFolderName untouched when the dialog was cancelled or could not be shown. */
  virtual bool OpenDirectoryDialog(const void* ParentWindowHandle, const FString& DialogTitle, const FString& DefaultPath,
                                   FString& OutFolderName) = 0;
};

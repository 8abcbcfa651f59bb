#include "ExportFrameQueue.h"

#include "HAL/PlatformProcess.h"

// Kept here until the game's statics share one file.
TQueue<TArray<FColor>> GExportFrameQueue;
FEvent* const GExportFrameEvent = FPlatformProcess::CreateSynchEvent(false);
FCriticalSection GExportFrameLock;
FPlatformNamedPipe GExportVideoPipe;

void ReleaseExportWaits()
{
  GExportFrameEvent->Trigger();
  GExportVideoPipe.Destroy();
}

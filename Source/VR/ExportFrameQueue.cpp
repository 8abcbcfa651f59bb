/*
 * Ends export waits; an early trigger stays set for the next wait.
 */
#include "ExportFrameQueue.h"

void ReleaseExportWaits()
{
  GExportFrameEvent->Trigger();
  GExportVideoPipe.Destroy();
}

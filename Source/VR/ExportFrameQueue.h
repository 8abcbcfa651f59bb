// What the game thread and the video export's worker share: the queue of captured frames (touched
// only under GExportFrameLock), the event the worker signals when it has taken a frame, and the
// named pipe that carries the frames to the encoder.
#pragma once

#include "VR.h"

#include "Containers/Queue.h"
#include "HAL/CriticalSection.h"
#include "HAL/Event.h"
#include "HAL/PlatformNamedPipe.h"
#include "Math/Color.h"

extern TQueue<TArray<FColor>> GExportFrameQueue;
/** Auto-reset; never destroyed, so a late signal from the worker is always safe. */
extern FEvent* const GExportFrameEvent;
extern FCriticalSection GExportFrameLock;
extern FPlatformNamedPipe GExportVideoPipe;

/** Wakes a game thread or a worker that waits on the export: signals the frame event and closes
 *  the encoder's pipe, which ends a blocked write. */
void ReleaseExportWaits();

// What the game thread and the video export's worker share: the queue of captured frames (touched
// only under GExportFrameLock), the event the worker signals when it has taken a frame, and the
// named pipe that carries the frames to the encoder; the statics themselves are in GameStatics.
// The worker touches no widget: what it shows goes to the game thread through AsyncTask.
#pragma once

#include "VR.h"

#include "GameStatics.h"

/** Wakes a game thread or a worker that waits on the export: signals the frame event and closes
 *  the encoder's pipe, which ends a blocked write. */
void ReleaseExportWaits();

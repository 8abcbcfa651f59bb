// FRunnable: the body of a thread started with FRunnableThread::Create. The thread calls Init,
// then Run when Init succeeded, then Exit; Stop is the request to end early, called from another
// thread.
#pragma once

#include "HAL/Platform.h"

class FSingleThreadRunnable;

class FRunnable
{
public:
  // On the new thread, before Create returns; false skips Run and Exit.
  virtual bool Init() { return true; }
  // On the new thread; the result is the thread's exit code.
  virtual uint32 Run() = 0;
  // From another thread (also when the thread object is deleted): asks Run to end soon.
  virtual void Stop() {}
  // On the new thread, after Run returned.
  virtual void Exit() {}
  // The interface used when threads are not available; none here.
  virtual FSingleThreadRunnable* GetSingleThreadInterface() { return nullptr; }
  virtual ~FRunnable() = default;
};

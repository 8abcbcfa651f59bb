/*
 * Spins on try_lock, pausing the CPU between attempts on x86, so that a short wait avoids
 * blocking; after SpinCount failed attempts Lock blocks on the mutex.
 */
#include "HAL/CriticalSection.h"

#include "Misc/AssertionMacros.h"

namespace
{
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}
}  // namespace

void FCriticalSection::Lock()
{
  for (uint32 Spin = 0; Spin < SpinCount; ++Spin)
  {
    if (Mutex.try_lock())
    {
      return;
    }
    CpuRelax();
  }
  Mutex.lock();
}

FScopeLock::FScopeLock(FCriticalSection* InSynchObject) : SynchObject(InSynchObject)
{
  check(SynchObject != nullptr);
  SynchObject->Lock();
}

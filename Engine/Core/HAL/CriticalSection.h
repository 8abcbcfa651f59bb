// FCriticalSection: a recursive lock that spins a while before it blocks, as the engine's
// critical section does (spin count 4000); FScopeLock holds one for a scope.
#pragma once

#include "HAL/Platform.h"

#include <mutex>

class FCriticalSection
{
public:
  FCriticalSection() = default;
  FCriticalSection(const FCriticalSection&) = delete;
  FCriticalSection& operator=(const FCriticalSection&) = delete;

  // Tries to enter up to SpinCount times, then waits. The owning thread may enter again; each
  // Lock needs its Unlock.
  void Lock();
  bool TryLock() { return Mutex.try_lock(); }
  void Unlock() { Mutex.unlock(); }

  static constexpr uint32 SpinCount = 4000;

private:
  std::recursive_mutex Mutex;
};

class FScopeLock
{
public:
  explicit FScopeLock(FCriticalSection* InSynchObject);
  ~FScopeLock() { SynchObject->Unlock(); }
  FScopeLock(const FScopeLock&) = delete;
  FScopeLock& operator=(const FScopeLock&) = delete;

private:
  FCriticalSection* SynchObject;
};

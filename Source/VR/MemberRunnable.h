// Named member-function threads: FMemberRunnable runs one member function of one object on its own
// engine thread, StartMemberRunnable starts one under a name, and GNamedRunnables keeps every
// started runnable under its name (letter case ignored) until it is destroyed or the process ends.
// The registry and its operations belong to the game thread.
#pragma once

#include "VR.h"

#include "Containers/Map.h"
#include "GameStatics.h"
#include "HAL/Runnable.h"
#include "HAL/RunnableThread.h"
#include "Templates/Function.h"
#include "Templates/UniquePtr.h"

#include <atomic>

class FMemberRunnable final : public FRunnable
{
public:
  /** Starts the thread named Name that runs Body; IsStarted tells whether the engine made one. */
  FMemberRunnable(TFunction<void()> InBody, const FString& Name);
  /** Waits for the thread to end (the runnable owns its thread and is never copied). */
  ~FMemberRunnable() override;
  FMemberRunnable(const FMemberRunnable&) = delete;
  FMemberRunnable& operator=(const FMemberRunnable&) = delete;

  /** Pauses 0.03 s, then runs the body once. */
  uint32 Run() override;
  /** Sets the stop flag, which the body reads through IsStopRequestedOnThisThread. */
  void Stop() override;

  bool IsStarted() const { return Thread.IsValid(); }
  bool IsStopRequested() const { return bStopRequested.load(); }
  /** Null when no thread was made. */
  FRunnableThread* GetThread() const { return Thread.Get(); }

  /** On a thread of this facility: whether its runnable was asked to stop. False on other threads. */
  static bool IsStopRequestedOnThisThread();

private:
  TFunction<void()> Body;
  std::atomic<bool> bStopRequested{false};
  TUniquePtr<FRunnableThread> Thread;
};

/** Starts Owner->Member() on a new thread named Name and keeps it under Name. A runnable already kept
 *  under that name is joined and destroyed before the new thread starts, so two bodies of one name
 *  never run at once. False when no thread could be made (nothing is kept then). */
bool StartNamedRunnable(TFunction<void()> Body, const FString& Name);

template <class OwnerType>
bool StartMemberRunnable(OwnerType* Owner, void (OwnerType::*Member)(), FString Name)
{
  return StartNamedRunnable([Owner, Member] { (Owner->*Member)(); }, Name);
}

/** The runnable kept under Name, or null. */
FMemberRunnable* FindNamedRunnable(const FString& Name);
/** Runs the kept runnable's exit operation (nothing for a member runnable). */
void ExitNamedRunnable(FString Name);
/** Runs the kept runnable's stop request. */
void StopNamedRunnable(FString Name);
/** Sets the kept runnable's stop flag and returns its thread's id; 0 when the name is absent or the
 *  runnable has no thread. */
int32 RequestNamedRunnableStop(FString Name);
/** Waits for the kept runnable's thread to end, destroys the runnable and removes the entry. */
void DestroyNamedRunnable(FString Name);
/** Asks every kept runnable to stop, releases the export's waits, joins every thread and empties the
 *  registry. Runs by itself at exit, before the statics the threads use are destroyed. */
void StopAllNamedRunnables();

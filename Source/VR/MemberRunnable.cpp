#include "MemberRunnable.h"

#include "ExportFrameQueue.h"
#include "HAL/PlatformProcess.h"

#include <cstdlib>

namespace
{
thread_local const FMemberRunnable* GCurrentRunnable = nullptr;

void RegisterExitStop()
{
  // Registered after every static is built, so it runs before any of them is destroyed.
  static const bool bRegistered = [] { return std::atexit(&StopAllNamedRunnables) == 0; }();
  (void)bRegistered;
}
}  // namespace

FMemberRunnable::FMemberRunnable(TFunction<void()> InBody, const FString& Name) : Body(std::move(InBody))
{
  Thread.Reset(FRunnableThread::Create(this, *Name, 0, TPri_BelowNormal, 0));
}

FMemberRunnable::~FMemberRunnable()
{
  // Deleting the thread object asks for a stop and waits for the thread.
  Thread.Reset();
}

uint32 FMemberRunnable::Run()
{
  GCurrentRunnable = this;
  FPlatformProcess::Sleep(0.03f);
  Body();
  GCurrentRunnable = nullptr;
  return 0;
}

void FMemberRunnable::Stop()
{
  bStopRequested.store(true);
}

bool FMemberRunnable::IsStopRequestedOnThisThread()
{
  return GCurrentRunnable != nullptr && GCurrentRunnable->IsStopRequested();
}

bool StartNamedRunnable(TFunction<void()> Body, const FString& Name)
{
  RegisterExitStop();
  DestroyNamedRunnable(Name);
  TUniquePtr<FMemberRunnable> Runnable(new FMemberRunnable(std::move(Body), Name));
  if (!Runnable->IsStarted())
  {
    return false;
  }
  GNamedRunnables.Add(Name, std::move(Runnable));
  return true;
}

FMemberRunnable* FindNamedRunnable(const FString& Name)
{
  TUniquePtr<FMemberRunnable>* Found = GNamedRunnables.Find(Name);
  return Found != nullptr ? Found->Get() : nullptr;
}

void ExitNamedRunnable(FString Name)
{
  if (FMemberRunnable* Runnable = FindNamedRunnable(Name))
  {
    Runnable->Exit();
  }
}

void StopNamedRunnable(FString Name)
{
  if (FMemberRunnable* Runnable = FindNamedRunnable(Name))
  {
    Runnable->Stop();
  }
}

int32 RequestNamedRunnableStop(FString Name)
{
  FMemberRunnable* Runnable = FindNamedRunnable(Name);
  if (Runnable == nullptr)
  {
    return 0;
  }
  Runnable->Stop();
  // A runnable whose thread was never made has no id to give.
  return Runnable->GetThread() != nullptr ? static_cast<int32>(Runnable->GetThread()->GetThreadID()) : 0;
}

void DestroyNamedRunnable(FString Name)
{
  TUniquePtr<FMemberRunnable>* Found = GNamedRunnables.Find(Name);
  if (Found == nullptr)
  {
    return;
  }
  // Joined before the entry goes, so the name is free only once its thread has ended.
  TUniquePtr<FMemberRunnable> Runnable = std::move(*Found);
  GNamedRunnables.Remove(Name);
  Runnable.Reset();
}

void StopAllNamedRunnables()
{
  for (auto& Pair : GNamedRunnables)
  {
    Pair.Value->Stop();
  }
  ReleaseExportWaits();
  TArray<FString> Names;
  GNamedRunnables.GenerateKeyArray(Names);
  for (const FString& Name : Names)
  {
    DestroyNamedRunnable(Name);
  }
}

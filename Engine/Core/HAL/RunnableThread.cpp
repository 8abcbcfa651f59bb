#include "HAL/RunnableThread.h"

#include "Containers/StringConv.h"
#include "HAL/Event.h"
#include "HAL/PlatformProcess.h"
#include "HAL/Runnable.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace
{
// Linux keeps 16 bytes of a thread name, the terminating NUL included.
constexpr size_t MaxThreadNameBytes = 15;

std::string ShortenThreadName(const std::string& Utf8)
{
  if (Utf8.size() <= MaxThreadNameBytes)
  {
    return Utf8;
  }
  size_t End = MaxThreadNameBytes;
  // Back up over continuation bytes so that no character is cut in half.
  while (End > 0 && (static_cast<unsigned char>(Utf8[End]) & 0xC0) == 0x80)
  {
    --End;
  }
  return Utf8.substr(0, End);
}

// Nice-value offset of each priority from the process's own.
int NiceOffset(EThreadPriority Priority)
{
  switch (Priority)
  {
    case TPri_AboveNormal: return -2;
    case TPri_Highest: return -5;
    case TPri_BelowNormal: return 3;
    case TPri_SlightlyBelowNormal: return 1;
    case TPri_Lowest: return 10;
    case TPri_Normal:
    default: return 0;
  }
}

void ApplyPriority(pid_t Tid, EThreadPriority Priority)
{
  const int Offset = NiceOffset(Priority);
  if (Offset == 0)
  {
    return;
  }
  const int Base = getpriority(PRIO_PROCESS, 0);
  // A priority the process may not raise to is only a hint: the failure is ignored.
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(Tid), Base + Offset);
}

void ApplyAffinity(uint64 Mask)
{
  if (Mask == 0)
  {
    return;
  }
  cpu_set_t Set;
  CPU_ZERO(&Set);
  for (int Cpu = 0; Cpu < 64; ++Cpu)
  {
    if (Mask & (uint64(1) << Cpu))
    {
      CPU_SET(Cpu, &Set);
    }
  }
  (void)pthread_setaffinity_np(pthread_self(), sizeof(Set), &Set);
}
}  // namespace

FRunnableThread::FRunnableThread(FRunnable* InRunnable, const TCHAR* InThreadName)
  : Runnable(InRunnable), ThreadName(InThreadName ? InThreadName : TEXT(""))
{
}

FRunnableThread* FRunnableThread::Create(FRunnable* InRunnable, const TCHAR* ThreadName, uint32 /*InStackSize*/,
                                         EThreadPriority InThreadPri, uint64 InThreadAffinityMask)
{
  if (InRunnable == nullptr)
  {
    return nullptr;
  }
  if (!FPlatformProcess::SupportsMultithreading() && InRunnable->GetSingleThreadInterface() == nullptr)
  {
    return nullptr;
  }
  FRunnableThread* NewThread = new FRunnableThread(InRunnable, ThreadName);
  FEvent InitDone(false);
  try
  {
    NewThread->Thread = std::thread(&FRunnableThread::Main, NewThread, &InitDone, InThreadPri, InThreadAffinityMask);
  }
  catch (const std::system_error&)
  {
    delete NewThread;
    return nullptr;
  }
  InitDone.Wait();
  return NewThread;
}

void FRunnableThread::Main(FEvent* InitDone, EThreadPriority Priority, uint64 AffinityMask)
{
  const pid_t Tid = static_cast<pid_t>(syscall(SYS_gettid));
  ThreadID.store(static_cast<uint32>(Tid));
  (void)pthread_setname_np(pthread_self(), ShortenThreadName(ToUtf8(ThreadName)).c_str());
  ApplyPriority(Tid, Priority);
  ApplyAffinity(AffinityMask);

  const bool bInitialised = Runnable->Init();
  // Create waits on this event; it lives on Create's stack, so it is not touched after this.
  InitDone->Trigger();
  if (bInitialised)
  {
    Runnable->Run();
    Runnable->Exit();
  }
}

FRunnableThread::~FRunnableThread()
{
  bool bRunning;
  {
    std::lock_guard<std::mutex> Lock(JoinMutex);
    bRunning = Thread.joinable();
  }
  if (bRunning)
  {
    Kill(true);
  }
}

bool FRunnableThread::Kill(bool bShouldWait)
{
  Runnable->Stop();
  if (bShouldWait)
  {
    WaitForCompletion();
  }
  return true;
}

void FRunnableThread::WaitForCompletion()
{
  std::lock_guard<std::mutex> Lock(JoinMutex);
  if (!Thread.joinable())
  {
    return;
  }
  if (Thread.get_id() == std::this_thread::get_id())
  {
    // A thread cannot wait for itself: release it instead of ending the process.
    Thread.detach();
    return;
  }
  Thread.join();
}

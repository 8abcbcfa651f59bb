/*
 * Carries bytes one way through a FIFO, from a server that creates it to a client that opens it.
 * Create sets up the descriptors, OpenConnection or UpdateAsyncStatus brings the server to
 * ReadyForRW through TryConnect, and both directions of data run through Transfer. Mutex guards
 * the setup and state changes, but Transfer does its waiting and copying without it, counted in
 * ActiveTransfers. Destroy therefore wakes the waiting transfers through a second, internal pipe
 * and closes the descriptors only when that count is back to zero.
 */
#include "HAL/PlatformNamedPipe.h"

#include "Containers/StringConv.h"
#include "Logging/LogMacros.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

DEFINE_LOG_CATEGORY_STATIC(LogHAL, Log, All);

namespace
{
std::string RuntimeFolder()
{
  const char* RuntimeDir = std::getenv("XDG_RUNTIME_DIR");
  // An unset, empty or relative value falls through to the /tmp folder, whose name carries the
  // effective user id so that users do not share one.
  if (RuntimeDir != nullptr && RuntimeDir[0] == '/')
  {
    return std::string(RuntimeDir) + "/vr-pipes";
  }
  return "/tmp/vr-pipes-" + std::to_string(geteuid());
}

// Makes the runtime folder, or accepts it only when it is ours and closed to others, so that no
// other user can plant or read our pipes.
bool EnsureRuntimeFolder(const std::string& Folder)
{
  if (mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST)
  {
    UE_LOG(LogHAL, Error, TEXT("Named pipe: cannot make %s: %s"), *FromUtf8(Folder), *FromUtf8(std::strerror(errno)));
    return false;
  }
  struct stat Info;
  // This check also covers a folder that already existed. lstat makes a symbolic link fail the
  // directory test, and the mask rejects any group or other bit: 0700 & 077 is 0 and passes, 0750
  // & 077 is 050 and does not.
  if (lstat(Folder.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode) || Info.st_uid != geteuid() ||
      (Info.st_mode & 077) != 0)
  {
    UE_LOG(LogHAL, Error, TEXT("Named pipe: %s is not a private folder of this user"), *FromUtf8(Folder));
    return false;
  }
  return true;
}

FString ErrnoText()
{
  return FromUtf8(std::strerror(errno));
}

// Blocks SIGPIPE on this thread for the life of the guard, and takes back a SIGPIPE that a write
// in between raised, so that a closed reader fails the write instead of ending the process.
class FSigPipeGuard
{
public:
  FSigPipeGuard()
  {
    sigemptyset(&PipeSet);
    sigaddset(&PipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &PipeSet, &OldSet);
    sigset_t Pending;
    sigpending(&Pending);
    // A SIGPIPE that was already pending belongs to someone else, so the destructor must leave it
    // in place.
    bWasPending = sigismember(&Pending, SIGPIPE) == 1;
  }
  ~FSigPipeGuard()
  {
    // The signal has to be consumed before the old mask returns, or it would be delivered at that
    // moment. The zero timeout keeps this from waiting when nothing is pending.
    if (bRaised && !bWasPending)
    {
      const timespec Zero{0, 0};
      while (sigtimedwait(&PipeSet, nullptr, &Zero) == -1 && errno == EINTR)
      {
      }
    }
    pthread_sigmask(SIG_SETMASK, &OldSet, nullptr);
  }
  void NoteRaised() { bRaised = true; }

private:
  sigset_t PipeSet;
  sigset_t OldSet;
  bool bWasPending = false;
  bool bRaised = false;
};
}  // namespace

FString FPlatformNamedPipe::GetFifoPath(const FString& PipeName)
{
  const FString Prefix = TEXT("\\\\.\\pipe\\");
  if (!PipeName.StartsWith(Prefix, ESearchCase::IgnoreCase))
  {
    return FString();
  }
  // The prefix is 9 characters long, so "\\.\Pipe\Video" leaves "Video", and with XDG_RUNTIME_DIR
  // at /run/user/1000 the result is /run/user/1000/vr-pipes/Video.
  const FString Leaf = PipeName.RightChop(Prefix.Len());
  // The name stays inside the runtime folder.
  if (Leaf.IsEmpty() || Leaf == TEXT(".") || Leaf == TEXT("..") || Leaf.Contains(TEXT("/")))
  {
    return FString();
  }
  return FromUtf8(RuntimeFolder()) + TEXT("/") + Leaf;
}

bool FPlatformNamedPipe::Create(const FString& PipeName, bool bAsServer, bool bAsync)
{
  std::unique_lock<std::mutex> Lock(Mutex);
  // A pipe whose other end closed still holds its descriptors and name; releasing them here lets
  // the same object be created again without a Destroy.
  if (State.load() == EState::ErrorPipeClosedUnexpectedly)
  {
    ReleaseLocked(Lock);
  }
  if (State.load() != EState::Uninitialized)
  {
    UE_LOG(LogHAL, Warning, TEXT("Named pipe %s: %s is still open"), *PipeName, *Name);
    return false;
  }
  const FString Path = GetFifoPath(PipeName);
  if (Path.IsEmpty())
  {
    UE_LOG(LogHAL, Error, TEXT("Named pipe: \"%s\" is not a pipe name of the form \\\\.\\Pipe\\NAME"), *PipeName);
    return false;
  }
  const std::string FifoFile = ToUtf8(Path);
  if (bAsServer)
  {
    if (!EnsureRuntimeFolder(RuntimeFolder()))
    {
      return false;
    }
    struct stat Info;
    if (lstat(FifoFile.c_str(), &Info) == 0)
    {
      if (!S_ISFIFO(Info.st_mode))
      {
        UE_LOG(LogHAL, Error, TEXT("Named pipe %s: %s exists and is not a FIFO"), *PipeName, *Path);
        return false;
      }
      unlink(FifoFile.c_str());
    }
    if (mkfifo(FifoFile.c_str(), 0600) != 0 || lstat(FifoFile.c_str(), &Info) != 0)
    {
      UE_LOG(LogHAL, Error, TEXT("Named pipe %s: cannot make %s: %s"), *PipeName, *Path, *ErrnoText());
      return false;
    }
    // Device and inode identify this very FIFO, so that ReleaseLocked can tell it from a later one
    // at the same path.
    FifoDevice = Info.st_dev;
    FifoInode = Info.st_ino;
  }
  else
  {
    // With O_NONBLOCK a read-only open returns at once even when no writer has the FIFO open. The
    // type is then checked on the opened descriptor, not on the path.
    Fd = open(FifoFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat Info;
    if (Fd < 0 || fstat(Fd, &Info) != 0 || !S_ISFIFO(Info.st_mode))
    {
      UE_LOG(LogHAL, Warning, TEXT("Named pipe %s: cannot open %s"), *PipeName, *Path);
      if (Fd >= 0)
      {
        close(Fd);
        Fd = -1;
      }
      return false;
    }
  }
  if (pipe2(CancelFds, O_CLOEXEC | O_NONBLOCK) != 0)
  {
    UE_LOG(LogHAL, Error, TEXT("Named pipe %s: %s"), *PipeName, *ErrnoText());
    if (Fd >= 0)
    {
      close(Fd);
      Fd = -1;
    }
    if (bAsServer)
    {
      unlink(FifoFile.c_str());
    }
    return false;
  }
  Name = PipeName;
  FifoPath = FifoFile;
  bServer = bAsServer;
  bAsyncMode = bAsync;
  State.store(bAsServer ? EState::Created : EState::ReadyForRW);
  return true;
}

bool FPlatformNamedPipe::Destroy()
{
  std::unique_lock<std::mutex> Lock(Mutex);
  ReleaseLocked(Lock);
  return true;
}

void FPlatformNamedPipe::ReleaseLocked(std::unique_lock<std::mutex>& Lock)
{
  if (CancelFds[1] >= 0)
  {
    // Nothing reads this byte back, so the cancel pipe stays readable and wakes every transfer
    // that polls it, not just the first.
    const char Wake = 1;
    (void)!write(CancelFds[1], &Wake, 1);
  }
  // The wait gives up Mutex, which a finishing Transfer needs to lower the count. Closing earlier
  // could leave a transfer using a descriptor number that has since been given to another file.
  TransfersDone.wait(Lock, [this] { return ActiveTransfers == 0; });
  if (Fd >= 0)
  {
    close(Fd);
    Fd = -1;
  }
  for (int& CancelFd : CancelFds)
  {
    if (CancelFd >= 0)
    {
      close(CancelFd);
      CancelFd = -1;
    }
  }
  struct stat Info;
  if (bServer && !FifoPath.empty() && lstat(FifoPath.c_str(), &Info) == 0 && Info.st_dev == FifoDevice &&
      Info.st_ino == FifoInode)
  {
    unlink(FifoPath.c_str());
  }
  Name.Empty();
  FifoPath.clear();
  bServer = false;
  bAsyncMode = false;
  // A blocking OpenConnection on another thread sees this state after its sleep and returns false.
  State.store(EState::Uninitialized);
}

bool FPlatformNamedPipe::OpenConnection()
{
  std::unique_lock<std::mutex> Lock(Mutex);
  // A client is ready from Create on, so it has nothing to wait for here.
  if (!bServer)
  {
    return State.load() == EState::ReadyForRW;
  }
  if (State.load() != EState::Created)
  {
    return State.load() == EState::Connecting || State.load() == EState::ReadyForRW;
  }
  State.store(EState::Connecting);
  if (bAsyncMode)
  {
    // True here means only that the attempt did not fail; the state may still be Connecting, and
    // UpdateAsyncStatus has to be called until a reader has come.
    return TryConnect();
  }
  // Without bAsync, wait for a reader; a Destroy from another thread ends the wait.
  while (State.load() == EState::Connecting)
  {
    if (!TryConnect())
    {
      return false;
    }
    if (State.load() == EState::Connecting)
    {
      // Mutex is free during the sleep so that Destroy can get in; the loop then tests the state
      // afresh.
      Lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Lock.lock();
    }
  }
  return State.load() == EState::ReadyForRW;
}

bool FPlatformNamedPipe::TryConnect()
{
  // Close-on-exec: a child started later must not hold the reader's input open past Destroy.
  const int NewFd = open(FifoPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (NewFd >= 0)
  {
    Fd = NewFd;
    State.store(EState::ReadyForRW);
    return true;
  }
  // Opening a FIFO for writing with O_NONBLOCK fails with ENXIO while no reader has it open. The
  // state stays Connecting, so the caller can try again.
  if (errno == ENXIO || errno == EINTR)
  {
    // No reader yet.
    return true;
  }
  UE_LOG(LogHAL, Warning, TEXT("Named pipe %s: %s"), *Name, *ErrnoText());
  State.store(EState::ErrorPipeClosedUnexpectedly);
  return false;
}

bool FPlatformNamedPipe::UpdateAsyncStatus()
{
  std::lock_guard<std::mutex> Lock(Mutex);
  switch (State.load())
  {
    case EState::Connecting: return TryConnect();
    case EState::Created:
    case EState::ReadyForRW: return true;
    default: return false;
  }
}

bool FPlatformNamedPipe::IsCreated() const
{
  const EState Current = State.load();
  return Current == EState::Created || Current == EState::Connecting || Current == EState::ReadyForRW;
}

bool FPlatformNamedPipe::WriteBytes(int32 NumBytes, const void* Data)
{
  // The cast is sound because Transfer only reads from the buffer when bWrite is true.
  return Transfer(NumBytes, const_cast<void*>(Data), true);
}

bool FPlatformNamedPipe::ReadBytes(int32 NumBytes, void* OutData)
{
  return Transfer(NumBytes, OutData, false);
}

bool FPlatformNamedPipe::Transfer(int32 NumBytes, void* Buffer, bool bWrite)
{
  if (NumBytes < 0 || (NumBytes > 0 && Buffer == nullptr))
  {
    return false;
  }
  int PipeFd;
  int CancelFd;
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    // The server may only write and the client only read, so the direction must match the role.
    if (State.load() != EState::ReadyForRW || bWrite != bServer)
    {
      return false;
    }
    ++ActiveTransfers;
    PipeFd = Fd;
    CancelFd = CancelFds[0];
  }

  FSigPipeGuard SigPipeGuard;
  uint8* Bytes = static_cast<uint8*>(Buffer);
  int32 Done = 0;
  bool bClosed = false;
  bool bFailed = false;
  // A call may move fewer bytes than asked: of 10 bytes, a first write of 4 leaves Done at 4 and
  // the next asks for 6. With NumBytes 0 the loop is skipped and a connected pipe gives true.
  while (Done < NumBytes && !bFailed)
  {
    if (!bWrite)
    {
      // Wait before reading: a FIFO whose writer has not come yet reads as its end.
      pollfd Waits[2] = {{PipeFd, POLLIN, 0}, {CancelFd, POLLIN, 0}};
      if (poll(Waits, 2, -1) < 0)
      {
        bFailed = errno != EINTR;
        continue;
      }
      if (Waits[1].revents != 0)
      {
        bFailed = true;
        continue;
      }
    }
    const ssize_t Count = bWrite ? write(PipeFd, Bytes + Done, static_cast<size_t>(NumBytes - Done))
                                 : read(PipeFd, Bytes + Done, static_cast<size_t>(NumBytes - Done));
    if (Count > 0)
    {
      Done += static_cast<int32>(Count);
    }
    else if (Count == 0)
    {
      // A read of 0 bytes means that the writer has closed before NumBytes arrived; what was read
      // so far stays in the buffer.
      bClosed = bFailed = true;
    }
    else if (errno == EPIPE)
    {
      SigPipeGuard.NoteRaised();
      bClosed = bFailed = true;
    }
    else if (errno == EAGAIN && bWrite)
    {
      // The FIFO is full. Either room, a closed reader or the cancel pipe ends this wait, and in
      // the first two cases the next write shows which it was.
      pollfd Waits[2] = {{PipeFd, POLLOUT, 0}, {CancelFd, POLLIN, 0}};
      if (poll(Waits, 2, -1) > 0 && Waits[1].revents != 0)
      {
        bFailed = true;
      }
    }
    else if (errno != EINTR && errno != EAGAIN)
    {
      bFailed = true;
    }
  }

  std::lock_guard<std::mutex> Lock(Mutex);
  if (bClosed && State.load() == EState::ReadyForRW)
  {
    State.store(EState::ErrorPipeClosedUnexpectedly);
  }
  // Lowered on success and failure alike, since ReleaseLocked waits for zero.
  --ActiveTransfers;
  TransfersDone.notify_all();
  return !bFailed;
}

// FPlatformNamedPipe: a named pipe as a FIFO. The Windows-style name "\\.\Pipe\NAME" is the FIFO
// NAME in a private runtime folder: $XDG_RUNTIME_DIR/vr-pipes/, or /tmp/vr-pipes-<uid>/ when that
// variable is not set; the folder is made with mode 0700 and refused when someone else owns it or
// others may enter it. A FIFO carries bytes one way: the server end writes, the client end reads.
// A program started with the pipe's name reads the FIFO at GetFifoPath(name).
//
// The server creates the FIFO and connects when a reader opens it; with bAsync, OpenConnection
// returns at once and UpdateAsyncStatus completes the connection later. Destroy may be called from
// another thread while a read or write waits: that read or write then fails.
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

class FPlatformNamedPipe
{
public:
  FPlatformNamedPipe() = default;
  ~FPlatformNamedPipe() { Destroy(); }
  FPlatformNamedPipe(const FPlatformNamedPipe&) = delete;
  FPlatformNamedPipe& operator=(const FPlatformNamedPipe&) = delete;

  // Server: makes the FIFO (replacing a stale one of the same name). Client: opens an existing
  // FIFO for reading, ready at once. False, with the reason logged, for a name that is not of the
  // form above, a pipe that is already created, or a file-system error.
  bool Create(const FString& PipeName, bool bAsServer, bool bAsync);
  // Closes the pipe; the server also removes its FIFO, so the reader sees the end of the data.
  bool Destroy();
  // Server: waits for a reader (without bAsync) or starts waiting for one (with bAsync).
  bool OpenConnection();
  // Completes a pending connection when a reader has come. False when the pipe is not created or
  // has failed.
  bool UpdateAsyncStatus();

  bool IsReadyForRW() const { return State.load() == EState::ReadyForRW; }
  // Created, connecting or connected; not after Destroy or once the other end has closed.
  bool IsCreated() const;
  // The other end closed while we wrote or read.
  bool HasFailed() const { return State.load() == EState::ErrorPipeClosedUnexpectedly; }

  // Server: writes all NumBytes, waiting while the reader is behind. False when the reader has
  // closed (the process gets no SIGPIPE), the pipe is not connected, or Destroy interrupts.
  bool WriteBytes(int32 NumBytes, const void* Data);
  // Client: reads exactly NumBytes, waiting for the writer. False at the end of the data before
  // NumBytes, when not connected, or when Destroy interrupts.
  bool ReadBytes(int32 NumBytes, void* OutData);

  // The name given to Create; empty when not created.
  const FString& GetName() const { return Name; }

  // The file-system path of the FIFO for a pipe name of the form "\\.\Pipe\NAME" (the word Pipe
  // in any case); empty for any other name.
  static FString GetFifoPath(const FString& PipeName);

private:
  enum class EState
  {
    Uninitialized,
    Created,
    Connecting,
    ReadyForRW,
    ErrorPipeClosedUnexpectedly,
  };

  bool TryConnect();
  bool Transfer(int32 NumBytes, void* Buffer, bool bWrite);
  void ReleaseLocked(std::unique_lock<std::mutex>& Lock);

  std::atomic<EState> State{EState::Uninitialized};
  FString Name;
  std::string FifoPath;
  // The FIFO this server made, so that Destroy removes only that one and not a newer one of the
  // same name.
  uint64 FifoDevice = 0;
  uint64 FifoInode = 0;
  bool bServer = false;
  bool bAsyncMode = false;
  int Fd = -1;
  // Destroy writes to CancelFds[1] to wake a read or write that waits on the FIFO.
  int CancelFds[2] = {-1, -1};
  int ActiveTransfers = 0;
  mutable std::mutex Mutex;
  std::condition_variable TransfersDone;
};

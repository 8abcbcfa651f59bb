// FPlatformProcess: child processes, sleeping, synchronisation events, the system's file browser
// and web browser, and where the program and the user's files are. Children are started with
// posix_spawn and an argument vector, never through a shell, and are always reaped.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "HAL/Platform.h"

#include <memory>

class FEvent;
struct FProcState;

// A handle to a child process started by CreateProc. Copies refer to the same process; when the
// last copy goes (or CloseProc), a child that is still running is reaped in the background when it
// ends.
class FProcHandle
{
public:
  FProcHandle() = default;

  bool IsValid() const { return State != nullptr; }
  void Reset() { State.reset(); }

private:
  friend struct FPlatformProcess;
  explicit FProcHandle(std::shared_ptr<FProcState> InState) : State(std::move(InState)) {}

  std::shared_ptr<FProcState> State;
};

struct FPlatformProcess
{
  // Suspends the calling thread; 0 gives up the rest of its time slice.
  static void Sleep(float Seconds);

  // False when the program runs single-threaded (its "nothreading" switch): FRunnableThread::Create
  // then makes no thread for a runnable that offers no single-thread interface.
  static bool SupportsMultithreading();
  static void SetSupportsMultithreading(bool bSupports);

  // A new event, auto-reset unless bIsManualReset; hand it back with ReturnSynchEventToPool (or
  // delete it).
  static FEvent* CreateSynchEvent(bool bIsManualReset = false);
  static void ReturnSynchEventToPool(FEvent* Event);

  // Starts the program URL with the parameter string Parms, split into arguments as the Windows
  // command line is split (blanks separate, double quotes group, backslashes escape a quote). A URL
  // without a slash is looked up on PATH, a relative one is taken from the current folder, before
  // the child changes to OptionalWorkingDirectory (null or empty: the current folder). The child's
  // standard input is /dev/null; its output goes where ours goes. bLaunchDetached puts it in a
  // session of its own; the hidden flags have nothing to hide here. PriorityModifier -2..2 lowers
  // or raises its priority (raising needs privileges and is skipped otherwise). OutProcessID, when
  // given, receives the process id (0 on failure). PipeWriteChild, when given, is the write end of
  // a pipe from CreatePipe that receives the child's standard output and error; any other pointer
  // is refused. On failure the handle is invalid and the reason is logged.
  static FProcHandle CreateProc(const TCHAR* URL, const TCHAR* Parms, bool bLaunchDetached, bool bLaunchHidden,
                                bool bLaunchReallyHidden, uint32* OutProcessID, int32 PriorityModifier,
                                const TCHAR* OptionalWorkingDirectory, void* PipeWriteChild = nullptr);

  static bool IsProcRunning(FProcHandle& ProcessHandle);
  // Waits without limit for the process to end; returns at once for an invalid handle.
  static void WaitForProc(FProcHandle& ProcessHandle);
  // False while the process runs (or for an invalid handle). The code is the exit status, or 128
  // plus the signal number when a signal ended it.
  static bool GetProcReturnCode(FProcHandle& ProcHandle, int32* ReturnCode);
  // Kills the process at once, and with KillTree every process it started, and theirs.
  static void TerminateProc(FProcHandle& ProcessHandle, bool KillTree = false);
  // Lets go of the handle; the process is not stopped.
  static void CloseProc(FProcHandle& ProcessHandle);

  // Splits a parameter string into arguments by the Windows command-line rules.
  static TArray<FString> SplitCommandLine(const FString& Parms);
  // The parameter string that SplitCommandLine splits back into exactly Arguments: an argument that
  // is empty or holds a blank or a quote is quoted, with its quotes and the backslashes before them
  // escaped; others are passed as they are.
  static FString BuildCommandLine(const TArray<FString>& Arguments);

  // A pipe for a child's output: the write end goes to CreateProc as PipeWriteChild, the read end
  // is read here while the child runs and once more after it ended, and both are closed together.
  // The read end never waits. bWritePipeLocal (a pipe for the child's input) is not offered and
  // fails.
  static bool CreatePipe(void*& ReadPipe, void*& WritePipe, bool bWritePipeLocal = false);
  static void ClosePipe(void* ReadPipe, void* WritePipe);
  // What the child has written since the last read, as UTF-8 text (a character cut by the read is
  // kept for the next one); empty when nothing is waiting.
  static FString ReadPipe(void* ReadPipe);

  // Opens the system's file browser on a folder, or on the folder of a file. Recorded, and not
  // run, when headless.
  static void ExploreFolder(const TCHAR* FilePath);
  // Opens URL (followed by a blank and Parms when Parms is not empty) in the system's web browser.
  // Error, when given, is emptied, or set to the reason it could not be opened. Recorded, and not
  // run, when headless.
  static void LaunchURL(const TCHAR* URL, const TCHAR* Parms, FString* Error);

  // Headless runs (tests and the headless launcher) open no browser and no file browser; they
  // record what would have been opened.
  static void SetHeadless(bool bHeadless);
  static bool IsHeadless();
  static TArray<FString> GetLaunchedURLs();
  static TArray<FString> GetExploredFolders();

  // File name of the running program, without its extension when bRemoveExtension.
  static const TCHAR* ExecutableName(bool bRemoveExtension = true);
  // Folder of the running program, ending with "/".
  static const TCHAR* BaseDir();
  // The user's documents folder ($XDG_DOCUMENTS_DIR, else ~/Documents), ending with "/".
  static const TCHAR* UserDir();
};

// The game names the platform's own class in a few places.
using FWindowsPlatformProcess = FPlatformProcess;

/*
 * Lets the user choose a folder, through a zenity process in an interactive run or from a queue of
 * prepared answers in a headless one. The module owns one dialog object, which picks the route on
 * each call. The headless queue and the log of requests are shared by the whole process and
 * guarded by one mutex, so answers must be queued before the dialog that is to consume them. In
 * both routes the output folder is written only on success.
 */
#include "DesktopPlatformModule.h"

#include "Containers/StringConv.h"
#include "HAL/PlatformProcess.h"
#include "Logging/LogMacros.h"
#include "Misc/Optional.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

DEFINE_LOG_CATEGORY_STATIC(LogDesktopPlatform, Log, All);

namespace
{
// Answers are consumed from the front, one for each headless dialog, while Requests keeps growing
// until it is reset.
struct FHeadlessDialogs
{
  std::mutex Mutex;
  /** Set: choose that folder; unset: cancel. */
  std::deque<TOptional<FString>> Answers;
  TArray<FDesktopPlatformModule::FDirectoryDialogRequest> Requests;
};

// A function-local static is built on first use, so callers do not depend on the order of static
// initialisation.
FHeadlessDialogs& GetHeadlessDialogs()
{
  static FHeadlessDialogs Dialogs;
  return Dialogs;
}

/** Runs a program found on PATH with the arguments (no shell), collects its standard output and
 *  waits for it. False when it could not be started; OutExitCode is its exit status (128 plus the
 *  signal number when a signal ended it). */
bool RunAndReadOutput(const std::vector<std::string>& Arguments, std::string& OutStdout, int& OutExitCode)
{
  int Pipe[2];
  // Close-on-exec keeps both pipe ends out of the started program; only the copy made on its
  // standard output survives.
  if (pipe2(Pipe, O_CLOEXEC) != 0)
  {
    UE_LOG(LogDesktopPlatform, Error, TEXT("Cannot make a pipe for %s: %s"), UTF8_TO_TCHAR(Arguments[0].c_str()),
           UTF8_TO_TCHAR(std::strerror(errno)));
    return false;
  }
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The duplicate does not inherit the close-on-exec flag, which is why the child can still write
  // to it.
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);

  std::vector<char*> Argv;
  for (const std::string& Argument : Arguments)
  {
    // The pointers borrow the strings' buffers, so Arguments must stay unchanged until the spawn
    // call returns.
    Argv.push_back(const_cast<char*>(Argument.c_str()));
  }
  // The argument array has to end with a null pointer.
  Argv.push_back(nullptr);

  pid_t Child = 0;
  // The error is the return value, not errno, and the child gets this process's environment.
  const int SpawnError = posix_spawnp(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  // The parent must drop its write end before reading: while it stays open, read would never
  // report end of file and the loop would hang.
  close(Pipe[1]);
  if (SpawnError != 0)
  {
    close(Pipe[0]);
    UE_LOG(LogDesktopPlatform, Warning, TEXT("Cannot start %s: %s"), UTF8_TO_TCHAR(Arguments[0].c_str()),
           UTF8_TO_TCHAR(std::strerror(SpawnError)));
    return false;
  }

  char Buffer[4096];
  // Output is drained before waiting for the child, which could otherwise block on a full pipe and
  // never exit. An interrupted read is retried; end of file or another error ends the loop.
  for (;;)
  {
    const ssize_t Read = read(Pipe[0], Buffer, sizeof(Buffer));
    if (Read > 0)
    {
      OutStdout.append(Buffer, static_cast<size_t>(Read));
    }
    else if (Read == 0 || errno != EINTR)
    {
      break;
    }
  }
  close(Pipe[0]);

  int Status = 0;
  while (waitpid(Child, &Status, 0) < 0 && errno == EINTR)
  {
  }
  // An exit status of 1 stays 1, while a child ended by signal 9 gives 137.
  OutExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  return true;
}

class FDesktopPlatformLinux : public IDesktopPlatform
{
public:
  bool OpenDirectoryDialog(const void* /*ParentWindowHandle*/, const FString& DialogTitle, const FString& DefaultPath,
                           FString& OutFolderName) override
  {
    if (FPlatformProcess::IsHeadless())
    {
      return AnswerHeadless(DialogTitle, DefaultPath, OutFolderName);
    }

    // Each argument reaches zenity as is, so spaces or quotes in the title or path need no
    // escaping.
    std::vector<std::string> Arguments = {"zenity", "--file-selection", "--directory"};
    Arguments.push_back(std::string("--title=") + TCHAR_TO_UTF8(*DialogTitle));
    if (!DefaultPath.IsEmpty())
    {
      // A trailing slash makes zenity open the folder itself rather than select it in its parent.
      const FString Folder = DefaultPath.EndsWith(TEXT("/")) ? DefaultPath : DefaultPath + TEXT("/");
      Arguments.push_back(std::string("--filename=") + TCHAR_TO_UTF8(*Folder));
    }
    std::string Output;
    int ExitCode = 0;
    if (!RunAndReadOutput(Arguments, Output, ExitCode))
    {
      return false;
    }
    // Cancelling makes zenity exit with a nonzero code, so that case and its failures both count
    // as no choice.
    if (ExitCode != 0)
    {
      return false;
    }
    // zenity ends the path with a newline, which is not part of the folder name.
    while (!Output.empty() && (Output.back() == '\n' || Output.back() == '\r'))
    {
      Output.pop_back();
    }
    if (Output.empty())
    {
      return false;
    }
    OutFolderName = UTF8_TO_TCHAR(Output.c_str());
    return true;
  }

private:
  static bool AnswerHeadless(const FString& DialogTitle, const FString& DefaultPath, FString& OutFolderName)
  {
    FHeadlessDialogs& Dialogs = GetHeadlessDialogs();
    std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
    // The request is recorded before the queue is looked at, so cancelled and unanswered dialogs
    // are listed too.
    Dialogs.Requests.Add({DialogTitle, DefaultPath});
    if (Dialogs.Answers.empty())
    {
      return false;
    }
    // The answer is copied because pop_front destroys the queued element.
    const TOptional<FString> Answer = Dialogs.Answers.front();
    Dialogs.Answers.pop_front();
    if (!Answer.IsSet())
    {
      return false;
    }
    OutFolderName = Answer.GetValue();
    return true;
  }
};
}  // namespace

// The dialog class is local to this source file, so the module object has to be constructed here.
FDesktopPlatformModule::FDesktopPlatformModule() : DesktopPlatform(MakeUnique<FDesktopPlatformLinux>()) {}

FDesktopPlatformModule::~FDesktopPlatformModule() = default;

IDesktopPlatform* FDesktopPlatformModule::Get()
{
  // The downcast relies on the name matching the one registered by IMPLEMENT_MODULE below.
  FDesktopPlatformModule* Module = static_cast<FDesktopPlatformModule*>(FModuleManager::Get().LoadModule(TEXT("DesktopPlatform")));
  return Module != nullptr ? Module->GetSingleton() : nullptr;
}

void FDesktopPlatformModule::QueueDirectoryDialogAnswer(const FString& Folder)
{
  FHeadlessDialogs& Dialogs = GetHeadlessDialogs();
  std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
  Dialogs.Answers.push_back(TOptional<FString>(Folder));
}

// An unset entry still takes a turn: after a cancel and then a folder are queued, the first dialog
// returns false and the second returns the folder.
void FDesktopPlatformModule::QueueDirectoryDialogCancel()
{
  FHeadlessDialogs& Dialogs = GetHeadlessDialogs();
  std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
  Dialogs.Answers.push_back(TOptional<FString>());
}

// The list is returned by value, copied under the lock, so later dialogs do not change it.
TArray<FDesktopPlatformModule::FDirectoryDialogRequest> FDesktopPlatformModule::GetDirectoryDialogRequests()
{
  FHeadlessDialogs& Dialogs = GetHeadlessDialogs();
  std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
  return Dialogs.Requests;
}

void FDesktopPlatformModule::ResetHeadlessDialogs()
{
  FHeadlessDialogs& Dialogs = GetHeadlessDialogs();
  std::lock_guard<std::mutex> Lock(Dialogs.Mutex);
  Dialogs.Answers.clear();
  Dialogs.Requests.Reset();
}

IMPLEMENT_MODULE(FDesktopPlatformModule, DesktopPlatform)

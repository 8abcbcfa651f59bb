#include "HAL/PlatformProcess.h"

#include "Containers/StringConv.h"
#include "HAL/Event.h"
#include "Logging/LogMacros.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

extern char** environ;

DEFINE_LOG_CATEGORY_STATIC(LogHAL, Log, All);

// --- child processes

// One started child. The process is reaped exactly once, by whichever call first sees it end;
// only this pid is ever waited for, so waits of other code on its own children are left alone.
struct FProcState
{
  explicit FProcState(pid_t InPid) : Pid(InPid) {}
  ~FProcState();

  // True once the process has ended (reaping it if needed). With bBlock, waits for the end.
  bool Poll(bool bBlock);

  const pid_t Pid;
  std::mutex Mutex;
  bool bReaped = false;
  int32 ReturnCode = 0;
};

namespace
{
int32 DecodeStatus(int Status)
{
  if (WIFEXITED(Status))
  {
    return WEXITSTATUS(Status);
  }
  if (WIFSIGNALED(Status))
  {
    return 128 + WTERMSIG(Status);
  }
  return -1;
}

// Waits for a child nobody holds a handle to any more, so that it leaves no zombie.
void ReapInBackground(pid_t Pid)
{
  try
  {
    std::thread([Pid] {
      while (waitpid(Pid, nullptr, 0) == -1 && errno == EINTR)
      {
      }
    }).detach();
  }
  catch (const std::system_error&)
  {
    UE_LOG(LogHAL, Warning, TEXT("Could not start a thread to reap process %d"), static_cast<int32>(Pid));
  }
}

std::string ErrnoText(int Error)
{
  return std::strerror(Error);
}
}  // namespace

FProcState::~FProcState()
{
  if (!Poll(false))
  {
    ReapInBackground(Pid);
  }
}

bool FProcState::Poll(bool bBlock)
{
  if (bBlock)
  {
    // Wait for the end without reaping, so that several waiters and pollers can share the process.
    siginfo_t Info;
    while (waitid(P_PID, static_cast<id_t>(Pid), &Info, WEXITED | WNOWAIT) == -1 && errno == EINTR)
    {
    }
  }
  std::lock_guard<std::mutex> Lock(Mutex);
  if (bReaped)
  {
    return true;
  }
  int Status = 0;
  pid_t Result;
  while ((Result = waitpid(Pid, &Status, WNOHANG)) == -1 && errno == EINTR)
  {
  }
  if (Result == Pid)
  {
    bReaped = true;
    ReturnCode = DecodeStatus(Status);
    return true;
  }
  if (Result == -1)
  {
    // Reaped behind our back (children ignored process-wide): it has ended, its code is unknown.
    bReaped = true;
    ReturnCode = -1;
    return true;
  }
  return false;
}

namespace
{
bool IsExecutableFile(const std::string& Path)
{
  struct stat Info;
  return stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode) && access(Path.c_str(), X_OK) == 0;
}

std::string CurrentFolder()
{
  std::string Buffer(4096, '\0');
  while (getcwd(Buffer.data(), Buffer.size()) == nullptr)
  {
    if (errno != ERANGE)
    {
      return std::string();
    }
    Buffer.resize(Buffer.size() * 2);
  }
  return std::string(Buffer.c_str());
}

// The absolute path of a program: a name without a slash is looked up on PATH, a relative path is
// taken from the current folder. Empty when there is no such executable file.
std::string ResolveProgram(const std::string& Program)
{
  if (Program.empty())
  {
    return std::string();
  }
  if (Program.find('/') != std::string::npos)
  {
    const std::string Absolute = Program[0] == '/' ? Program : CurrentFolder() + "/" + Program;
    return IsExecutableFile(Absolute) ? Absolute : std::string();
  }
  const char* PathVariable = std::getenv("PATH");
  const std::string SearchPath = PathVariable && *PathVariable ? PathVariable : "/usr/local/bin:/usr/bin:/bin";
  size_t Start = 0;
  while (Start <= SearchPath.size())
  {
    size_t End = SearchPath.find(':', Start);
    if (End == std::string::npos)
    {
      End = SearchPath.size();
    }
    std::string Folder = SearchPath.substr(Start, End - Start);
    if (Folder.empty())
    {
      Folder = CurrentFolder();
    }
    const std::string Candidate = Folder + "/" + Program;
    if (IsExecutableFile(Candidate))
    {
      return Candidate[0] == '/' ? Candidate : CurrentFolder() + "/" + Candidate;
    }
    Start = End + 1;
  }
  return std::string();
}

// Starts Path with Args (Args[0] is the program's own name) and returns its pid, or 0 with the
// error number in OutError.
pid_t Spawn(const std::string& Path, const std::vector<std::string>& Args, const std::string& WorkingFolder,
            bool bDetached, int& OutError, int OutputFd = -1)
{
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (OutputFd >= 0)
  {
    posix_spawn_file_actions_adddup2(&Actions, OutputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&Actions, OutputFd, STDERR_FILENO);
  }
  if (!WorkingFolder.empty())
  {
    posix_spawn_file_actions_addchdir_np(&Actions, WorkingFolder.c_str());
  }

  posix_spawnattr_t Attributes;
  posix_spawnattr_init(&Attributes);
  short Flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (bDetached)
  {
    Flags |= POSIX_SPAWN_SETSID;
  }
  posix_spawnattr_setflags(&Attributes, Flags);
  sigset_t Signals;
  sigemptyset(&Signals);
  posix_spawnattr_setsigmask(&Attributes, &Signals);
  // A child always starts with the default action for a closed pipe, whatever this process does.
  sigaddset(&Signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&Attributes, &Signals);

  std::vector<char*> Argv;
  Argv.reserve(Args.size() + 1);
  for (const std::string& Arg : Args)
  {
    Argv.push_back(const_cast<char*>(Arg.c_str()));
  }
  Argv.push_back(nullptr);

  pid_t Pid = 0;
  OutError = posix_spawn(&Pid, Path.c_str(), &Actions, &Attributes, Argv.data(), environ);
  posix_spawnattr_destroy(&Attributes);
  posix_spawn_file_actions_destroy(&Actions);
  return OutError == 0 ? Pid : 0;
}

// One end of a pipe of CreatePipe. The handles given out are kept in a set, so that a pointer that
// is not one (or one already closed) is refused rather than used.
struct FPipeEnd
{
  int Fd = -1;
  bool bWriteEnd = false;
  // Bytes of a UTF-8 character whose rest has not arrived yet.
  std::string Pending;
};

std::mutex& PipeEndsMutex()
{
  static std::mutex Mutex;
  return Mutex;
}

std::set<void*>& PipeEnds()
{
  static std::set<void*> Ends;
  return Ends;
}

// The end behind Handle when it is a live end of the given kind, else null. Call with the lock held.
FPipeEnd* FindPipeEnd(void* Handle, bool bWriteEnd)
{
  if (Handle == nullptr || PipeEnds().count(Handle) == 0)
  {
    return nullptr;
  }
  FPipeEnd* End = static_cast<FPipeEnd*>(Handle);
  return End->bWriteEnd == bWriteEnd ? End : nullptr;
}

// The length of Bytes without a trailing UTF-8 sequence that is not complete yet.
size_t CompleteUtf8Length(const std::string& Bytes)
{
  size_t Start = Bytes.size();
  for (int Back = 0; Back < 4 && Start > 0; ++Back)
  {
    const unsigned char Byte = static_cast<unsigned char>(Bytes[Start - 1]);
    if ((Byte & 0xC0) != 0x80)
    {
      const size_t Needed = Byte >= 0xF0 ? 4 : Byte >= 0xE0 ? 3 : Byte >= 0xC0 ? 2 : 1;
      return Bytes.size() - (Start - 1) < Needed ? Start - 1 : Bytes.size();
    }
    --Start;
  }
  return Bytes.size();
}

// Starts a program that nobody waits for (the web browser or file browser opener).
bool SpawnAndForget(const std::string& Program, const std::vector<std::string>& Args, FString& OutError)
{
  const std::string Path = ResolveProgram(Program);
  if (Path.empty())
  {
    OutError = FString::Printf(TEXT("%s was not found"), *FromUtf8(Program));
    return false;
  }
  int Error = 0;
  const pid_t Pid = Spawn(Path, Args, std::string(), false, Error);
  if (Pid == 0)
  {
    OutError = FString::Printf(TEXT("%s could not be started: %s"), *FromUtf8(Program), *FromUtf8(ErrnoText(Error)));
    return false;
  }
  ReapInBackground(Pid);
  return true;
}

int NiceOffset(int32 PriorityModifier)
{
  switch (PriorityModifier)
  {
    case -2: return 10;
    case -1: return 5;
    case 1: return -5;
    case 2: return -10;
    default: return 0;
  }
}

// Parent pid of every process, read from /proc.
std::vector<std::pair<pid_t, pid_t>> ProcessParents()
{
  std::vector<std::pair<pid_t, pid_t>> Parents;
  DIR* Proc = opendir("/proc");
  if (Proc == nullptr)
  {
    return Parents;
  }
  while (dirent* Entry = readdir(Proc))
  {
    char* End = nullptr;
    const long Pid = std::strtol(Entry->d_name, &End, 10);
    if (End == Entry->d_name || *End != '\0')
    {
      continue;
    }
    std::ifstream Stat(std::string("/proc/") + Entry->d_name + "/stat");
    std::string Line;
    if (!std::getline(Stat, Line))
    {
      continue;
    }
    // "pid (name) state ppid ...": the name may hold blanks and parentheses, so read after the last ')'.
    const size_t Close = Line.rfind(')');
    if (Close == std::string::npos || Close + 4 >= Line.size())
    {
      continue;
    }
    const long Parent = std::strtol(Line.c_str() + Close + 4, nullptr, 10);
    Parents.emplace_back(static_cast<pid_t>(Pid), static_cast<pid_t>(Parent));
  }
  closedir(Proc);
  return Parents;
}

// Kills Root and every process under it. The tree is frozen first, so that nothing in it can start
// new processes or lose its parent while it is being collected.
void KillProcessTree(pid_t Root)
{
  std::set<pid_t> Tree{Root};
  kill(Root, SIGSTOP);
  bool bGrew = true;
  while (bGrew)
  {
    bGrew = false;
    for (const auto& [Pid, Parent] : ProcessParents())
    {
      if (Tree.count(Parent) != 0 && Tree.insert(Pid).second)
      {
        kill(Pid, SIGSTOP);
        bGrew = true;
      }
    }
  }
  for (const pid_t Pid : Tree)
  {
    kill(Pid, SIGKILL);
  }
}
}  // namespace

TArray<FString> FPlatformProcess::SplitCommandLine(const FString& Parms)
{
  TArray<FString> Arguments;
  const TCHAR* Cursor = *Parms;
  for (;;)
  {
    while (*Cursor == u' ' || *Cursor == u'\t')
    {
      ++Cursor;
    }
    if (*Cursor == 0)
    {
      break;
    }
    FString Argument;
    bool bInQuotes = false;
    while (*Cursor != 0 && (bInQuotes || (*Cursor != u' ' && *Cursor != u'\t')))
    {
      if (*Cursor == u'\\')
      {
        int32 Backslashes = 0;
        while (*Cursor == u'\\')
        {
          ++Backslashes;
          ++Cursor;
        }
        if (*Cursor == u'"')
        {
          // 2n backslashes before a quote give n and leave the quote to open or close; 2n+1 give
          // n and a literal quote.
          for (int32 Index = 0; Index < Backslashes / 2; ++Index)
          {
            Argument.AppendChar(u'\\');
          }
          if (Backslashes % 2 == 1)
          {
            Argument.AppendChar(u'"');
            ++Cursor;
          }
        }
        else
        {
          for (int32 Index = 0; Index < Backslashes; ++Index)
          {
            Argument.AppendChar(u'\\');
          }
        }
        continue;
      }
      if (*Cursor == u'"')
      {
        if (bInQuotes && Cursor[1] == u'"')
        {
          // Two quotes inside quotes are one literal quote.
          Argument.AppendChar(u'"');
          Cursor += 2;
          continue;
        }
        bInQuotes = !bInQuotes;
        ++Cursor;
        continue;
      }
      Argument.AppendChar(*Cursor);
      ++Cursor;
    }
    Arguments.Add(Argument);
  }
  return Arguments;
}

FString FPlatformProcess::BuildCommandLine(const TArray<FString>& Arguments)
{
  FString Line;
  for (const FString& Argument : Arguments)
  {
    if (!Line.IsEmpty())
    {
      Line.AppendChar(u' ');
    }
    if (!Argument.IsEmpty() && !Argument.Contains(TEXT(" ")) && !Argument.Contains(TEXT("\t")) &&
        !Argument.Contains(TEXT("\"")))
    {
      // Without quotes, backslashes are taken as they are.
      Line += Argument;
      continue;
    }
    Line.AppendChar(u'"');
    int32 Backslashes = 0;
    for (int32 Position = 0; Position < Argument.Len(); ++Position)
    {
      const TCHAR Character = Argument[Position];
      if (Character == u'\\')
      {
        ++Backslashes;
        continue;
      }
      // Backslashes before a quote are doubled, and the quote itself escaped.
      const int32 Copies = Character == u'"' ? 2 * Backslashes + 1 : Backslashes;
      for (int32 Index = 0; Index < Copies; ++Index)
      {
        Line.AppendChar(u'\\');
      }
      Line.AppendChar(Character);
      Backslashes = 0;
    }
    // Backslashes before the closing quote are doubled too.
    for (int32 Index = 0; Index < 2 * Backslashes; ++Index)
    {
      Line.AppendChar(u'\\');
    }
    Line.AppendChar(u'"');
  }
  return Line;
}

bool FPlatformProcess::CreatePipe(void*& ReadPipe, void*& WritePipe, bool bWritePipeLocal)
{
  ReadPipe = nullptr;
  WritePipe = nullptr;
  if (bWritePipeLocal)
  {
    UE_LOG(LogHAL, Error, TEXT("CreatePipe: pipes for a child's input are not supported"));
    return false;
  }
  int Fds[2];
  if (pipe2(Fds, O_CLOEXEC) != 0)
  {
    UE_LOG(LogHAL, Error, TEXT("CreatePipe: %s"), *FromUtf8(ErrnoText(errno)));
    return false;
  }
  // Reads never wait; the child's write end is its own copy, made at its start.
  fcntl(Fds[0], F_SETFL, fcntl(Fds[0], F_GETFL) | O_NONBLOCK);
  std::lock_guard<std::mutex> Lock(PipeEndsMutex());
  ReadPipe = new FPipeEnd{Fds[0], false, std::string()};
  WritePipe = new FPipeEnd{Fds[1], true, std::string()};
  PipeEnds().insert(ReadPipe);
  PipeEnds().insert(WritePipe);
  return true;
}

void FPlatformProcess::ClosePipe(void* ReadPipe, void* WritePipe)
{
  std::lock_guard<std::mutex> Lock(PipeEndsMutex());
  for (const auto& [Handle, bWriteEnd] : {std::pair<void*, bool>{ReadPipe, false}, {WritePipe, true}})
  {
    if (FPipeEnd* End = FindPipeEnd(Handle, bWriteEnd))
    {
      close(End->Fd);
      PipeEnds().erase(Handle);
      delete End;
    }
  }
}

FString FPlatformProcess::ReadPipe(void* ReadPipe)
{
  std::lock_guard<std::mutex> Lock(PipeEndsMutex());
  FPipeEnd* End = FindPipeEnd(ReadPipe, false);
  if (End == nullptr)
  {
    return FString();
  }
  std::string Bytes = std::move(End->Pending);
  End->Pending.clear();
  char Buffer[4096];
  for (;;)
  {
    const ssize_t Count = read(End->Fd, Buffer, sizeof(Buffer));
    if (Count > 0)
    {
      Bytes.append(Buffer, static_cast<size_t>(Count));
      continue;
    }
    if (Count < 0 && errno == EINTR)
    {
      continue;
    }
    break;
  }
  const size_t Complete = CompleteUtf8Length(Bytes);
  End->Pending = Bytes.substr(Complete);
  Bytes.resize(Complete);
  return FromUtf8(Bytes);
}

FProcHandle FPlatformProcess::CreateProc(const TCHAR* URL, const TCHAR* Parms, bool bLaunchDetached,
                                         bool /*bLaunchHidden*/, bool /*bLaunchReallyHidden*/, uint32* OutProcessID,
                                         int32 PriorityModifier, const TCHAR* OptionalWorkingDirectory,
                                         void* PipeWriteChild)
{
  if (OutProcessID != nullptr)
  {
    *OutProcessID = 0;
  }
  const FString Program = URL ? FString(URL) : FString();
  int OutputFd = -1;
  if (PipeWriteChild != nullptr)
  {
    std::lock_guard<std::mutex> Lock(PipeEndsMutex());
    const FPipeEnd* End = FindPipeEnd(PipeWriteChild, true);
    if (End == nullptr)
    {
      UE_LOG(LogHAL, Error, TEXT("CreateProc: the output pipe is not the write end of a pipe of CreatePipe (%s)"), *Program);
      return FProcHandle();
    }
    OutputFd = End->Fd;
  }
  const std::string Path = ResolveProgram(ToUtf8(Program));
  if (Path.empty())
  {
    UE_LOG(LogHAL, Warning, TEXT("CreateProc: %s is not an executable file"), *Program);
    return FProcHandle();
  }
  std::string WorkingFolder;
  if (OptionalWorkingDirectory != nullptr && *OptionalWorkingDirectory != 0)
  {
    WorkingFolder = ToUtf8(FString(OptionalWorkingDirectory));
    struct stat Info;
    if (stat(WorkingFolder.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode))
    {
      UE_LOG(LogHAL, Warning, TEXT("CreateProc: working folder %s does not exist"), OptionalWorkingDirectory);
      return FProcHandle();
    }
  }

  std::vector<std::string> Args{Path};
  for (const FString& Argument : SplitCommandLine(Parms ? FString(Parms) : FString()))
  {
    Args.push_back(ToUtf8(Argument));
  }

  int Error = 0;
  const pid_t Pid = Spawn(Path, Args, WorkingFolder, bLaunchDetached, Error, OutputFd);
  if (Pid == 0)
  {
    UE_LOG(LogHAL, Warning, TEXT("CreateProc: %s could not be started: %s"), *Program, *FromUtf8(ErrnoText(Error)));
    return FProcHandle();
  }
  if (const int Offset = NiceOffset(PriorityModifier); Offset != 0)
  {
    // Raising the priority needs privileges; without them the child keeps ours.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(Pid), getpriority(PRIO_PROCESS, 0) + Offset);
  }
  if (OutProcessID != nullptr)
  {
    *OutProcessID = static_cast<uint32>(Pid);
  }
  return FProcHandle(std::make_shared<FProcState>(Pid));
}

bool FPlatformProcess::IsProcRunning(FProcHandle& ProcessHandle)
{
  return ProcessHandle.IsValid() && !ProcessHandle.State->Poll(false);
}

void FPlatformProcess::WaitForProc(FProcHandle& ProcessHandle)
{
  if (!ProcessHandle.IsValid())
  {
    return;
  }
  while (!ProcessHandle.State->Poll(true))
  {
  }
}

bool FPlatformProcess::GetProcReturnCode(FProcHandle& ProcHandle, int32* ReturnCode)
{
  if (!ProcHandle.IsValid() || !ProcHandle.State->Poll(false))
  {
    return false;
  }
  if (ReturnCode != nullptr)
  {
    std::lock_guard<std::mutex> Lock(ProcHandle.State->Mutex);
    *ReturnCode = ProcHandle.State->ReturnCode;
  }
  return true;
}

void FPlatformProcess::TerminateProc(FProcHandle& ProcessHandle, bool KillTree)
{
  if (!ProcessHandle.IsValid())
  {
    return;
  }
  FProcState& State = *ProcessHandle.State;
  // Under the lock the pid cannot be reaped, so it cannot name another process yet.
  std::lock_guard<std::mutex> Lock(State.Mutex);
  if (State.bReaped)
  {
    return;
  }
  if (KillTree)
  {
    KillProcessTree(State.Pid);
  }
  else
  {
    kill(State.Pid, SIGKILL);
  }
}

void FPlatformProcess::CloseProc(FProcHandle& ProcessHandle)
{
  ProcessHandle.Reset();
}

// --- sleeping and events

namespace
{
std::atomic<bool> GSupportsMultithreading{true};
}

bool FPlatformProcess::SupportsMultithreading()
{
  return GSupportsMultithreading.load();
}

void FPlatformProcess::SetSupportsMultithreading(bool bSupports)
{
  GSupportsMultithreading.store(bSupports);
}

void FPlatformProcess::Sleep(float Seconds)
{
  if (Seconds <= 0.0f)
  {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
}

FEvent* FPlatformProcess::CreateSynchEvent(bool bIsManualReset)
{
  return new FEvent(bIsManualReset);
}

void FPlatformProcess::ReturnSynchEventToPool(FEvent* Event)
{
  delete Event;
}

// --- browsers

namespace
{
struct FLaunchRecords
{
  std::mutex Mutex;
  bool bHeadless = false;
  TArray<FString> URLs;
  TArray<FString> Folders;
};

FLaunchRecords& LaunchRecords()
{
  static FLaunchRecords Records;
  return Records;
}
}  // namespace

void FPlatformProcess::SetHeadless(bool bHeadless)
{
  std::lock_guard<std::mutex> Lock(LaunchRecords().Mutex);
  LaunchRecords().bHeadless = bHeadless;
}

bool FPlatformProcess::IsHeadless()
{
  std::lock_guard<std::mutex> Lock(LaunchRecords().Mutex);
  return LaunchRecords().bHeadless;
}

TArray<FString> FPlatformProcess::GetLaunchedURLs()
{
  std::lock_guard<std::mutex> Lock(LaunchRecords().Mutex);
  return LaunchRecords().URLs;
}

TArray<FString> FPlatformProcess::GetExploredFolders()
{
  std::lock_guard<std::mutex> Lock(LaunchRecords().Mutex);
  return LaunchRecords().Folders;
}

void FPlatformProcess::ExploreFolder(const TCHAR* FilePath)
{
  const FString Path = FilePath ? FString(FilePath) : FString();
  {
    std::lock_guard<std::mutex> Lock(LaunchRecords().Mutex);
    if (LaunchRecords().bHeadless)
    {
      LaunchRecords().Folders.Add(Path);
      return;
    }
  }
  std::string Folder = ToUtf8(Path);
  struct stat Info;
  if (stat(Folder.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode))
  {
    // A file: show the folder it is in.
    const size_t Slash = Folder.find_last_of("/\\");
    Folder = Slash == std::string::npos ? std::string(".") : Folder.substr(0, Slash == 0 ? 1 : Slash);
  }
  FString Error;
  if (!SpawnAndForget("xdg-open", {"xdg-open", Folder}, Error))
  {
    UE_LOG(LogHAL, Warning, TEXT("ExploreFolder: %s"), *Error);
  }
}

void FPlatformProcess::LaunchURL(const TCHAR* URL, const TCHAR* Parms, FString* Error)
{
  if (Error != nullptr)
  {
    Error->Empty();
  }
  FString Address = URL ? FString(URL) : FString();
  if (Address.IsEmpty())
  {
    if (Error != nullptr)
    {
      *Error = TEXT("No address to open");
    }
    return;
  }
  if (Parms != nullptr && *Parms != 0)
  {
    Address += TEXT(" ");
    Address += Parms;
  }
  {
    std::lock_guard<std::mutex> Lock(LaunchRecords().Mutex);
    if (LaunchRecords().bHeadless)
    {
      LaunchRecords().URLs.Add(Address);
      return;
    }
  }
  FString Failure;
  if (!SpawnAndForget("xdg-open", {"xdg-open", ToUtf8(Address)}, Failure))
  {
    UE_LOG(LogHAL, Warning, TEXT("LaunchURL: %s"), *Failure);
    if (Error != nullptr)
    {
      *Error = Failure;
    }
  }
}

// --- where things are

namespace
{
std::string ExecutablePath()
{
  std::string Buffer(4096, '\0');
  const ssize_t Length = readlink("/proc/self/exe", Buffer.data(), Buffer.size() - 1);
  return Length > 0 ? Buffer.substr(0, static_cast<size_t>(Length)) : std::string();
}

std::string WithTrailingSlash(std::string Folder)
{
  if (Folder.empty() || Folder.back() != '/')
  {
    Folder += '/';
  }
  return Folder;
}
}  // namespace

const TCHAR* FPlatformProcess::ExecutableName(bool bRemoveExtension)
{
  static const FString FullName = [] {
    const std::string Path = ExecutablePath();
    return FromUtf8(Path.substr(Path.find_last_of('/') + 1));
  }();
  static const FString BaseName = [] {
    const int32 Dot = FullName.Find(TEXT("."), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
    return Dot > 0 ? FullName.Left(Dot) : FullName;
  }();
  return bRemoveExtension ? *BaseName : *FullName;
}

const TCHAR* FPlatformProcess::BaseDir()
{
  static const FString Folder = [] {
    const std::string Path = ExecutablePath();
    return FromUtf8(WithTrailingSlash(Path.substr(0, Path.find_last_of('/') + 1)));
  }();
  return *Folder;
}

const TCHAR* FPlatformProcess::UserDir()
{
  static const FString Folder = [] {
    const char* Documents = std::getenv("XDG_DOCUMENTS_DIR");
    if (Documents != nullptr && Documents[0] == '/')
    {
      return FromUtf8(WithTrailingSlash(Documents));
    }
    const char* Home = std::getenv("HOME");
    if (Home == nullptr || Home[0] != '/')
    {
      const passwd* User = getpwuid(getuid());
      Home = User != nullptr ? User->pw_dir : "/tmp";
    }
    return FromUtf8(WithTrailingSlash(std::string(Home) + "/Documents"));
  }();
  return *Folder;
}

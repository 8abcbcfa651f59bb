// Starting the program (or the virtual display) from a test: argument vectors, never a shell;
// stdin from /dev/null; output and errors into a log file.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Starts a child process with its output going to a log file, and later gives back its exit code
// together with the log's text. Start returns a process id that either Wait or Stop must collect,
// once: after that the system may give the number to another process. WaitForLog can be called in
// between, while the child runs.
extern char** environ;

namespace LaunchTest
{
struct FChild
{
  // -1 stands for no child. Wait and Stop skip it, since waitpid and kill would take -1 to mean
  // many processes.
  pid_t Pid = -1;
};

struct FRun
{
  int ExitCode = -1;
  std::string Log;
};

// Starts Program with Args; Env's "NAME=value" entries replace or add to this process's environment.
inline FChild Start(const std::string& Program, const std::vector<std::string>& Args, const std::vector<std::string>& Env,
                    const std::string& LogFile)
{
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  // Truncating keeps the text of an earlier run out of a log file used again.
  posix_spawn_file_actions_addopen(&Actions, 1, LogFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions run in order, so descriptor 1 must already be the log. Sharing it keeps output and
  // errors from overwriting each other.
  posix_spawn_file_actions_adddup2(&Actions, 1, 2);
  std::vector<char*> Argv;
  // The pointers borrow the callers' strings, which outlive the spawn call.
  Argv.push_back(const_cast<char*>(Program.c_str()));
  for (const std::string& Arg : Args)
  {
    Argv.push_back(const_cast<char*>(Arg.c_str()));
  }
  Argv.push_back(nullptr);
  std::vector<char*> Envp;
  for (char** Entry = environ; *Entry; ++Entry)
  {
    const std::string Name = std::string(*Entry).substr(0, std::string(*Entry).find('='));
    bool bReplaced = false;
    for (const std::string& Override : Env)
    {
      // Whole names are compared, so an entry for DISPLAY leaves WAYLAND_DISPLAY alone.
      bReplaced |= Override.substr(0, Override.find('=')) == Name;
    }
    if (!bReplaced)
    {
      Envp.push_back(*Entry);
    }
  }
  for (const std::string& Entry : Env)
  {
    Envp.push_back(const_cast<char*>(Entry.c_str()));
  }
  Envp.push_back(nullptr);
  FChild Child;
  if (posix_spawn(&Child.Pid, Program.c_str(), &Actions, nullptr, Argv.data(), Envp.data()) != 0)
  {
    // After a failed spawn the id's content is unspecified.
    Child.Pid = -1;
  }
  posix_spawn_file_actions_destroy(&Actions);
  return Child;
}

inline FRun Wait(const FChild& Child, const std::string& LogFile)
{
  FRun Run;
  int Status = 0;
  if (Child.Pid > 0 && waitpid(Child.Pid, &Status, 0) == Child.Pid)
  {
    // A child ended by a signal gives 128 plus its number, so SIGTERM (15) gives 143.
    Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  }
  // Read only after the child's end, when its output is complete.
  std::ifstream In(LogFile);
  std::stringstream Text;
  Text << In.rdbuf();
  Run.Log = Text.str();
  return Run;
}

inline FRun Run(const std::string& Program, const std::vector<std::string>& Args, const std::string& LogFile,
               const std::vector<std::string>& Env = {})
{
  return Wait(Start(Program, Args, Env, LogFile), LogFile);
}

// Waits (a bounded while) until the log file holds Text; false when it never does.
inline bool WaitForLog(const std::string& LogFile, const std::string& Text)
{
  // 1200 tries with 50 ms pauses make about a minute.
  for (int Try = 0; Try < 1200; ++Try)
  {
    std::ifstream In(LogFile);
    std::stringstream Log;
    Log << In.rdbuf();
    if (Log.str().find(Text) != std::string::npos)
    {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

inline void Stop(const FChild& Child)
{
  if (Child.Pid > 0)
  {
    kill(Child.Pid, SIGTERM);
    int Status = 0;
    // Blocks until the child has ended, and leaves no zombie.
    waitpid(Child.Pid, &Status, 0);
  }
}
}  // namespace LaunchTest

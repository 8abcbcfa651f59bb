// Runs the real WebService program for a test: started with posix_spawn on a free loopback port
// (it prints the port it took as its first stdout line), stopped with SIGTERM. Shared by the
// suites that talk to the service.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace WebServiceTesting
{
// Starts Args[0] with Args, this process's environment without WEBSERVICE_KEY plus ExtraEnv, and
// stdout on StdoutFd (or /dev/null when it is negative). -1 when the program could not start.
inline pid_t Spawn(const std::vector<std::string>& Args, const std::vector<std::string>& ExtraEnv, int StdoutFd)
{
  std::vector<char*> Argv;
  for (const std::string& Arg : Args)
  {
    Argv.push_back(const_cast<char*>(Arg.c_str()));
  }
  Argv.push_back(nullptr);
  std::vector<char*> Envp;
  for (char** Var = environ; *Var; ++Var)
  {
    if (std::string(*Var).rfind("WEBSERVICE_KEY=", 0) != 0)
    {
      Envp.push_back(*Var);
    }
  }
  for (const std::string& Var : ExtraEnv)
  {
    Envp.push_back(const_cast<char*>(Var.c_str()));
  }
  Envp.push_back(nullptr);

  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  if (StdoutFd >= 0)
  {
    posix_spawn_file_actions_adddup2(&Actions, StdoutFd, STDOUT_FILENO);
  }
  else
  {
    posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t Pid = -1;
  const int Error = posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), Envp.data());
  posix_spawn_file_actions_destroy(&Actions);
  return Error == 0 ? Pid : -1;
}

// Waits for the child and returns its exit code, or 128 plus the signal that ended it.
inline int WaitExit(pid_t Pid)
{
  int Status = 0;
  while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR)
  {
  }
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

// One running server. The destructor stops it when the test did not.
class FWebServiceProcess
{
public:
  FWebServiceProcess() = default;
  FWebServiceProcess(const FWebServiceProcess&) = delete;
  FWebServiceProcess& operator=(const FWebServiceProcess&) = delete;
  ~FWebServiceProcess()
  {
    if (IsRunning())
    {
      Stop();
    }
  }

  // Starts Exe on port 0 with the catalogue and data folders and the key in WEBSERVICE_KEY. True
  // once the server has told its port; otherwise FirstLine says what it printed.
  bool Start(const std::string& Exe, const std::string& Key, const std::filesystem::path& Catalogue,
             const std::filesystem::path& Data)
  {
    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0)
    {
      return false;
    }
    Pid = Spawn({Exe, "--port", "0", "--catalogue", Catalogue.string(), "--data", Data.string()},
                {"WEBSERVICE_KEY=" + Key}, Pipe[1]);
    close(Pipe[1]);
    FirstLine.clear();
    char C = 0;
    pollfd Poll{Pipe[0], POLLIN, 0};
    // A guard against a server that never starts, not a speed check.
    while (Pid > 0 && poll(&Poll, 1, 30000) == 1 && read(Pipe[0], &C, 1) == 1 && C != '\n')
    {
      FirstLine += C;
    }
    close(Pipe[0]);
    Port = 0;
    return Pid > 0 && std::sscanf(FirstLine.c_str(), "listening on 127.0.0.1:%d", &Port) == 1 && Port > 0;
  }

  // Sends SIGTERM and returns the exit code; -1 when nothing runs.
  int Stop()
  {
    if (Pid <= 0)
    {
      return -1;
    }
    kill(Pid, SIGTERM);
    const int Code = WaitExit(Pid);
    Pid = -1;
    return Code;
  }

  bool IsRunning() const { return Pid > 0; }
  int GetPort() const { return Port; }
  // "http://127.0.0.1:PORT"
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(Port); }

  std::string FirstLine;

private:
  pid_t Pid = -1;
  int Port = 0;
};
}  // namespace WebServiceTesting

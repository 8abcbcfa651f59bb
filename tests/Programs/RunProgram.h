// Runs an outside program with an argument vector (no shell) and collects its exit code and what it
// wrote to stderr, for the tests of the programs under Programs/.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace ProgramTest
{

struct FRunResult
{
  int ExitCode = -1;
  std::string Stderr;
};

// Program is run as given (a path), with Arguments after argv[0] and ours as its environment,
// where each "NAME=value" of Environment replaces NAME. Stdin reads StdinText (or /dev/null when
// empty), stdout is /dev/null, stderr is captured.
inline FRunResult RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
                             const std::vector<std::string>& Environment = {}, const std::string& StdinText = {})
{
  std::vector<std::string> Words = {Program};
  Words.insert(Words.end(), Arguments.begin(), Arguments.end());
  std::vector<char*> Argv;
  for (std::string& Word : Words)
  {
    Argv.push_back(Word.data());
  }
  Argv.push_back(nullptr);
  std::vector<std::string> EnvironmentWords;
  for (char** Entry = environ; *Entry != nullptr; ++Entry)
  {
    const std::string Word = *Entry;
    bool bReplaced = false;
    for (const std::string& Replacement : Environment)
    {
      bReplaced = bReplaced || Word.compare(0, Replacement.find('=') + 1, Replacement, 0, Replacement.find('=') + 1) == 0;
    }
    if (!bReplaced)
    {
      EnvironmentWords.push_back(Word);
    }
  }
  EnvironmentWords.insert(EnvironmentWords.end(), Environment.begin(), Environment.end());
  std::vector<char*> Envp;
  for (std::string& Word : EnvironmentWords)
  {
    Envp.push_back(Word.data());
  }
  Envp.push_back(nullptr);

  FRunResult Result;
  int Pipe[2];
  int Input[2] = {-1, -1};
  if (pipe(Pipe) != 0 || (!StdinText.empty() && pipe(Input) != 0))
  {
    return Result;
  }
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  if (StdinText.empty())
  {
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  }
  else
  {
    posix_spawn_file_actions_adddup2(&Actions, Input[0], 0);
    posix_spawn_file_actions_addclose(&Actions, Input[1]);
  }
  posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 2);
  posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
  pid_t Pid = 0;
  const int Error = posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), Envp.data());
  posix_spawn_file_actions_destroy(&Actions);
  close(Pipe[1]);
  if (Input[0] >= 0)
  {
    // The text is small: it fits in the pipe, and the child's end stays open until it exits.
    close(Input[0]);
    (void)!write(Input[1], StdinText.data(), StdinText.size());
  }
  if (Error == 0)
  {
    char Buffer[4096];
    ssize_t Count;
    while ((Count = read(Pipe[0], Buffer, sizeof Buffer)) > 0)
    {
      Result.Stderr.append(Buffer, static_cast<size_t>(Count));
    }
    int Status = 0;
    waitpid(Pid, &Status, 0);
    Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  }
  close(Pipe[0]);
  if (Input[1] >= 0)
  {
    close(Input[1]);
  }
  return Result;
}

} // namespace ProgramTest

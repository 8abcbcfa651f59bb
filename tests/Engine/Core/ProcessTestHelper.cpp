// A small program the process tests start, to see from outside what a child received.
//   argv OUT CODE ARGS...   writes each of ARGS followed by a NUL byte to OUT, exits with CODE
//   cwd OUT                 writes its working folder to OUT
//   stdin OUT               copies its standard input to OUT
//   print OUT ERR           writes OUT to its standard output and ERR to its standard error
//   sleep                   sleeps until killed
//   tree PIDFILE            starts a child that sleeps until killed, writes its pid to PIDFILE,
//                           then sleeps until killed
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace
{
[[noreturn]] void SleepForever()
{
  for (;;)
  {
    pause();
  }
}

bool WriteFile(const std::string& Path, const std::string& Content)
{
  std::ofstream Out(Path, std::ios::binary);
  Out << Content;
  return static_cast<bool>(Out);
}

// Written under another name and renamed, so that a test polling for the file never reads half.
bool PublishFile(const std::string& Path, const std::string& Content)
{
  const std::string Temporary = Path + ".part";
  return WriteFile(Temporary, Content) && std::rename(Temporary.c_str(), Path.c_str()) == 0;
}
}  // namespace

int main(int argc, char** argv)
{
  const std::string Mode = argc > 1 ? argv[1] : "";
  if (Mode == "argv" && argc >= 4)
  {
    std::string Content;
    for (int Index = 4; Index < argc; ++Index)
    {
      Content.append(argv[Index]);
      Content.push_back('\0');
    }
    return WriteFile(argv[2], Content) ? std::atoi(argv[3]) : 100;
  }
  if (Mode == "cwd" && argc == 3)
  {
    char Folder[4096];
    return getcwd(Folder, sizeof(Folder)) && WriteFile(argv[2], Folder) ? 0 : 100;
  }
  if (Mode == "stdin" && argc == 3)
  {
    std::string Content;
    char Buffer[4096];
    ssize_t Count;
    while ((Count = read(STDIN_FILENO, Buffer, sizeof(Buffer))) > 0)
    {
      Content.append(Buffer, static_cast<size_t>(Count));
    }
    return WriteFile(argv[2], Content) ? 0 : 100;
  }
  if (Mode == "print" && argc == 4)
  {
    std::cout << argv[2] << std::flush;
    std::cerr << argv[3] << std::flush;
    return 0;
  }
  if (Mode == "sleep")
  {
    SleepForever();
  }
  if (Mode == "tree" && argc == 3)
  {
    const pid_t Child = fork();
    if (Child == 0)
    {
      SleepForever();
    }
    if (Child < 0 || !PublishFile(argv[2], std::to_string(Child)))
    {
      return 100;
    }
    SleepForever();
  }
  std::cerr << "ProcessTestHelper: unknown mode\n";
  return 101;
}

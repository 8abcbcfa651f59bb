// Lumarelle: the video encoder the game starts. It runs ffmpeg (found by name on PATH, no shell)
// with the arguments it was given, adding only what makes ffmpeg behave as the game expects:
// -nostdin (it reads no keys from our input), -n (an existing output is never overwritten) and
// -hide_banner -nostats (quiet output). An input of the named-pipe form "\\.\Pipe\NAME" is the
// pipe's FIFO, read as a sequence of PNG pictures. The exit code is ffmpeg's, or 127 when ffmpeg
// cannot be run.
#include "Containers/String.h"
#include "Containers/StringConv.h"
#include "HAL/PlatformNamedPipe.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> FfmpegArguments(int ArgumentCount, char** Arguments)
{
  std::vector<std::string> Words = {"ffmpeg", "-nostdin", "-n", "-hide_banner", "-nostats"};
  for (int Index = 1; Index < ArgumentCount; ++Index)
  {
    const std::string Word = Arguments[Index];
    if (Word == "-i" && Index + 1 < ArgumentCount)
    {
      const std::string Input = Arguments[Index + 1];
      const FString FifoPath = FPlatformNamedPipe::GetFifoPath(FromUtf8(Input));
      if (!FifoPath.IsEmpty())
      {
        Words.insert(Words.end(), {"-f", "png_pipe", "-i", ToUtf8(FifoPath)});
        ++Index;
        continue;
      }
    }
    Words.push_back(Word);
  }
  return Words;
}

} // namespace

int main(int ArgumentCount, char** Arguments)
{
  std::vector<std::string> Words = FfmpegArguments(ArgumentCount, Arguments);
  std::vector<char*> Argv;
  for (std::string& Word : Words)
  {
    Argv.push_back(Word.data());
  }
  Argv.push_back(nullptr);
  execvp(Argv[0], Argv.data());
  std::fprintf(stderr, "Lumarelle: cannot run %s: %s\n", Argv[0], std::strerror(errno));
  return 127;
}

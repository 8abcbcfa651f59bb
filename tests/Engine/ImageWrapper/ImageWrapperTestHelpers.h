// Shared by the image wrapper suites: a scratch folder, running ffmpeg's programs with an argument
// vector, and test pictures.
#pragma once

#include "IImageWrapperModule.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace ImageWrapperTest
{
namespace fs = std::filesystem;

using FBytes = std::vector<uint8>;

// A folder of its own under the system's temporary folder, removed with everything in it.
class FScratchFolder
{
public:
  FScratchFolder()
  {
    std::string Pattern = (fs::temp_directory_path() / "ImageWrapperTest-XXXXXX").string();
    if (mkdtemp(Pattern.data()) != nullptr)
    {
      Path = Pattern;
    }
  }
  ~FScratchFolder()
  {
    std::error_code Ignored;
    if (!Path.empty())
    {
      fs::remove_all(Path, Ignored);
    }
  }
  FScratchFolder(const FScratchFolder&) = delete;
  FScratchFolder& operator=(const FScratchFolder&) = delete;

  fs::path operator/(const std::string& Name) const { return Path / Name; }

  fs::path Path;
};

struct FRunResult
{
  int ExitCode = -1;
  std::string Output;
};

// Runs Program (found on PATH) with Args, standard output captured, standard error dropped.
inline FRunResult Run(const std::string& Program, const std::vector<std::string>& Args)
{
  FRunResult Result;
  int Pipe[2];
  if (pipe(Pipe) != 0)
  {
    return Result;
  }
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
  posix_spawn_file_actions_addclose(&Actions, Pipe[1]);
  posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::vector<std::string> Strings{Program};
  Strings.insert(Strings.end(), Args.begin(), Args.end());
  std::vector<char*> Argv;
  for (std::string& S : Strings)
  {
    Argv.push_back(S.data());
  }
  Argv.push_back(nullptr);

  pid_t Pid = 0;
  const int Spawned = posix_spawnp(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  close(Pipe[1]);
  if (Spawned == 0)
  {
    char Buffer[65536];
    ssize_t Count;
    while ((Count = read(Pipe[0], Buffer, sizeof(Buffer))) > 0)
    {
      Result.Output.append(Buffer, static_cast<size_t>(Count));
    }
    int Status = 0;
    waitpid(Pid, &Status, 0);
    Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }
  close(Pipe[0]);
  return Result;
}

// "codec,width,height" of the first video stream of File, as ffprobe reports it.
inline std::string Probe(const fs::path& File)
{
  const FRunResult Result = Run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                            "stream=codec_name,width,height", "-of", "csv=p=0", File.string()});
  std::string Line = Result.ExitCode == 0 ? Result.Output : std::string();
  while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r'))
  {
    Line.pop_back();
  }
  return Line;
}

// The first picture of File decoded by ffmpeg into BGRA bytes.
inline FBytes DecodeWithFfmpeg(const fs::path& File)
{
  const FRunResult Result =
    Run("ffmpeg", {"-nostdin", "-v", "error", "-i", File.string(), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                   "bgra", "-"});
  return Result.ExitCode == 0 ? FBytes(Result.Output.begin(), Result.Output.end()) : FBytes();
}

// Makes a picture with ffmpeg: Source is a lavfi source ("testsrc=size=32x16"), PixelFormat the
// stored pixel format; the file's format follows File's extension.
inline bool MakeWithFfmpeg(const std::string& Source, const std::string& PixelFormat, const fs::path& File)
{
  return Run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", Source, "-frames:v", "1", "-pix_fmt",
                        PixelFormat, File.string()})
           .ExitCode == 0;
}

inline FBytes ReadFile(const fs::path& File)
{
  std::ifstream Stream(File, std::ios::binary);
  return FBytes(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& File, const uint8* Data, size_t Size)
{
  std::ofstream Stream(File, std::ios::binary);
  Stream.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
}

inline FBytes ToBytes(const TArray<uint8>& Array)
{
  return FBytes(Array.GetData(), Array.GetData() + Array.Num());
}

// Width x Height BGRA pixels: smooth gradients in B, G and R and a varying alpha, so that a swapped
// channel or a flipped row shows.
inline FBytes MakeGradient(int32 Width, int32 Height)
{
  FBytes Pixels(static_cast<size_t>(Width) * Height * 4);
  for (int32 Y = 0; Y < Height; ++Y)
  {
    for (int32 X = 0; X < Width; ++X)
    {
      uint8* P = &Pixels[(static_cast<size_t>(Y) * Width + X) * 4];
      P[0] = static_cast<uint8>(255 * X / (Width - 1));
      P[1] = static_cast<uint8>(255 * Y / (Height - 1));
      P[2] = static_cast<uint8>(255 - 255 * (X + Y) / (Width + Height - 2));
      P[3] = static_cast<uint8>(128 + 127 * X / (Width - 1));
    }
  }
  return Pixels;
}

// The same pixels with R and B exchanged.
inline FBytes SwapRedBlue(FBytes Pixels)
{
  for (size_t I = 0; I + 3 < Pixels.size(); I += 4)
  {
    std::swap(Pixels[I], Pixels[I + 2]);
  }
  return Pixels;
}

inline IImageWrapperPtr Create(EImageFormat::Type Format)
{
  return IImageWrapperModule::Get().CreateImageWrapper(Format);
}

// Encodes Pixels (BGRA) in Format; empty on failure.
inline FBytes Encode(EImageFormat::Type Format, const FBytes& Pixels, int32 Width, int32 Height, int32 Quality = 0)
{
  IImageWrapperPtr Wrapper = Create(Format);
  if (!Wrapper || !Wrapper->SetRaw(Pixels.data(), static_cast<int32>(Pixels.size()), Width, Height, ERGBFormat::BGRA, 8))
  {
    return {};
  }
  return ToBytes(Wrapper->GetCompressed(Quality));
}

// Decodes Data in Format into pixels of Order; empty on failure.
inline FBytes Decode(EImageFormat::Type Format, const FBytes& Data, ERGBFormat::Type Order = ERGBFormat::BGRA,
                     int32* OutWidth = nullptr, int32* OutHeight = nullptr)
{
  IImageWrapperPtr Wrapper = Create(Format);
  const TArray<uint8>* Raw = nullptr;
  if (!Wrapper || !Wrapper->SetCompressed(Data.data(), static_cast<int32>(Data.size())) || !Wrapper->GetRaw(Order, 8, Raw))
  {
    return {};
  }
  if (OutWidth)
  {
    *OutWidth = Wrapper->GetWidth();
  }
  if (OutHeight)
  {
    *OutHeight = Wrapper->GetHeight();
  }
  return ToBytes(*Raw);
}

// The largest difference between two byte arrays of the same size, looking at B, G, R only.
inline int MaxColorDifference(const FBytes& A, const FBytes& B)
{
  int Largest = 0;
  for (size_t I = 0; I < A.size() && I < B.size(); ++I)
  {
    if (I % 4 != 3)
    {
      Largest = std::max(Largest, std::abs(static_cast<int>(A[I]) - static_cast<int>(B[I])));
    }
  }
  return Largest;
}

// The mean difference between two byte arrays of the same size over B, G, R; large when the sizes
// differ.
inline double MeanColorDifference(const FBytes& A, const FBytes& B)
{
  if (A.size() != B.size() || A.empty())
  {
    return 1e9;
  }
  double Sum = 0.0;
  for (size_t I = 0; I < A.size(); ++I)
  {
    if (I % 4 != 3)
    {
      Sum += std::abs(static_cast<int>(A[I]) - static_cast<int>(B[I]));
    }
  }
  return Sum / (static_cast<double>(A.size()) * 3 / 4);
}
}  // namespace ImageWrapperTest

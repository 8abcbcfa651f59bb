// The encoder launcher over Debian's ffmpeg: the arguments it adds, the pipe input, its exit code
// and that it never overwrites an output.
#include "RunProgram.h"

// OpenCV's headers come before the layer's, whose check() macro they would meet.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "Containers/StringConv.h"
#include "HAL/PlatformNamedPipe.h"
#include "HAL/PlatformProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Binary mode keeps every byte as stored, so results can be compared exactly. A file that cannot
// be opened gives an empty string and no exception, so a comparison with the text expected from it
// simply fails.
std::string ReadText(const fs::path& Path)
{
  std::ifstream Stream(Path, std::ios::binary);
  std::stringstream Text;
  Text << Stream.rdbuf();
  return Text.str();
}

// Frames of a video file as ffprobe counts them; -1 when it cannot read the file.
int CountFrames(const fs::path& Video)
{
  // The single quotes keep a path with spaces in one word for the shell that popen starts, and the
  // fixture's folder name has two. The path must not hold a single quote itself.
  const std::string Command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 '" + Video.string() + "'";
  FILE* Pipe = popen(Command.c_str(), "r");
  char Buffer[64] = {};
  const bool bRead = Pipe != nullptr && std::fgets(Buffer, sizeof Buffer, Pipe) != nullptr;
  // The pipe is closed even when no line was read, which reaps the child and gives its status. A
  // number counts only together with status 0.
  const int Status = Pipe != nullptr ? pclose(Pipe) : -1;
  return bRead && Status == 0 ? std::atoi(Buffer) : -1;
}

class LumarelleTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The process id keeps test processes running side by side apart, and the spaces in the name
    // put argument quoting to the test. Removing the folder first clears what an earlier process
    // with the same id left.
    Folder = fs::temp_directory_path() / ("lumarelle test " + std::to_string(getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }

  fs::path Folder;
};

TEST_F(LumarelleTest, AddsOnlyItsOptionsAndMapsThePipeInput)
{
  // A stand-in ffmpeg first on PATH that records its arguments and exits with 42.
  const fs::path Bin = Folder / "bin";
  fs::create_directories(Bin);
  const fs::path Record = Folder / "arguments.txt";
  {
    // The inner block closes the script before it is run: Linux refuses to execute a file that is
    // still open for writing. The script prints one argument per line, so "out put.mp4" stays one
    // line unless something split it.
    std::ofstream Script(Bin / "ffmpeg");
    Script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << Record.string() << "'\nexit 42\n";
  }
  fs::permissions(Bin / "ffmpeg", fs::perms::owner_all);
  const std::string Path = "PATH=" + Bin.string() + ":" + getenv("PATH");
  // The expected path comes from the layer's own function, so the test follows wherever the layer
  // puts its pipes.
  const std::string Fifo = ToUtf8(FPlatformNamedPipe::GetFifoPath(TEXT("\\\\.\\Pipe\\20261219051700")));
  ASSERT_FALSE(Fifo.empty());

  struct FCase
  {
    const char* Name;
    std::vector<std::string> Arguments;
    std::string Expected;
  };
  const std::string Added = "-nostdin\n-n\n-hide_banner\n-nostats\n";
  // The two options "-f png_pipe" are expected just before an "-i" whose value is a pipe name. In
  // the fourth case the pipe name follows "a.png", so it passes through unchanged.
  const FCase Cases[] = {
    {"pipe input", {"-framerate", "30", "-i", "\\\\.\\Pipe\\20261219051700", "-c:v", "libx264", "out put.mp4"},
     Added + "-framerate\n30\n-f\npng_pipe\n-i\n" + Fifo + "\n-c:v\nlibx264\nout put.mp4\n"},
    {"pipe word in any case", {"-i", "\\\\.\\PIPE\\20261219051700", "o.mp4"}, Added + "-f\npng_pipe\n-i\n" + Fifo + "\no.mp4\n"},
    {"file input", {"-i", "temp/HighresScreenshot%5d.jpeg", "-r", "30", "o.mp4"}, Added + "-i\ntemp/HighresScreenshot%5d.jpeg\n-r\n30\no.mp4\n"},
    {"pipe name not an input", {"-i", "a.png", "\\\\.\\Pipe\\x"}, Added + "-i\na.png\n\\\\.\\Pipe\\x\n"},
    {"no arguments", {}, Added},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    fs::remove(Record);
    const ProgramTest::FRunResult Run = ProgramTest::RunProgram(LUMARELLE_EXE, Case.Arguments, {Path});
    EXPECT_EQ(Run.ExitCode, 42) << Run.Stderr;
    EXPECT_EQ(ReadText(Record), Case.Expected);
  }
}

TEST_F(LumarelleTest, ReportsAnFfmpegThatCannotRun)
{
  // This PATH replaces the inherited one and names a folder that does not exist, so no ffmpeg can
  // be found. 127 is also what a shell returns for a command it cannot find.
  const ProgramTest::FRunResult Run = ProgramTest::RunProgram(LUMARELLE_EXE, {"-i", "a.png", "o.mp4"}, {"PATH=" + (Folder / "none").string()});
  EXPECT_EQ(Run.ExitCode, 127);
  EXPECT_NE(Run.Stderr.find("Lumarelle: cannot run ffmpeg"), std::string::npos) << Run.Stderr;
}

TEST_F(LumarelleTest, EncodesThePngStreamOfANamedPipe)
{
  const FString PipeName = FString(TEXT("\\\\.\\Pipe\\lumarelle")) + FString::FromInt(getpid());
  FPlatformNamedPipe Pipe;
  ASSERT_TRUE(Pipe.Create(PipeName, true, true));
  Pipe.OpenConnection();
  const FString Parameters = FString(TEXT("-framerate 30 -i ")) + PipeName + TEXT(" -c:v libx264 -pix_fmt yuv420p -preset ultrafast out.mp4");
  // The working folder is the test's own, so the relative "out.mp4" lands where CountFrames looks
  // for it.
  FProcHandle Process = FPlatformProcess::CreateProc(*FromUtf8(LUMARELLE_EXE), *Parameters, false, false, true, nullptr, 0,
                                                     *FromUtf8(Folder.string()));
  ASSERT_TRUE(Process.IsValid());
  // Waits for the reader at most 1000 times 10 ms, about ten seconds, and goes on as soon as the
  // pipe is ready.
  for (int Attempt = 0; Attempt < 1000 && !Pipe.IsReadyForRW(); ++Attempt)
  {
    Pipe.UpdateAsyncStatus();
    FPlatformProcess::Sleep(0.01f);
  }
  ASSERT_TRUE(Pipe.IsReadyForRW());
  constexpr int Frames = 7;
  for (int Frame = 0; Frame < Frames; ++Frame)
  {
    // Each frame has its own flat colour, from (0, 100, 200) to (180, 100, 80), all within a byte.
    // Width and height are even, as yuv420p encoding with libx264 needs.
    const cv::Mat Picture(48, 64, CV_8UC3, cv::Scalar(Frame * 30, 100, 200 - Frame * 20));
    std::vector<unsigned char> Png;
    ASSERT_TRUE(cv::imencode(".png", Picture, Png));
    ASSERT_TRUE(Pipe.WriteBytes(static_cast<int32>(Png.size()), Png.data()));
  }
  // Closing the writing end is what ends the picture stream, so it has to come before the wait for
  // the process.
  Pipe.Destroy();
  FPlatformProcess::WaitForProc(Process);
  int32 ExitCode = -1;
  ASSERT_TRUE(FPlatformProcess::GetProcReturnCode(Process, &ExitCode));
  EXPECT_EQ(ExitCode, 0);
  EXPECT_EQ(CountFrames(Folder / "out.mp4"), Frames);
}

TEST_F(LumarelleTest, ReadsNoKeysNeverOverwritesAndPassesTheExitCodeOn)
{
  // "q" waiting on its input would end ffmpeg at once were it reading keys.
  const std::vector<std::string> Encode = {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=30", "-t", "1", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast", (Folder / "test.mp4").string()};
  ProgramTest::FRunResult Run = ProgramTest::RunProgram(LUMARELLE_EXE, Encode, {}, "q\nq\nq\n");
  ASSERT_EQ(Run.ExitCode, 0) << Run.Stderr;
  EXPECT_EQ(CountFrames(Folder / "test.mp4"), 30);

  // The output exists: ffmpeg refuses, its code comes back, the file is unchanged.
  std::ofstream(Folder / "kept.mp4") << "kept";
  std::vector<std::string> Again = Encode;
  Again.back() = (Folder / "kept.mp4").string();
  Run = ProgramTest::RunProgram(LUMARELLE_EXE, Again);
  EXPECT_NE(Run.ExitCode, 0);
  // 127 stands for an ffmpeg that could not be started, so ruling it out shows that ffmpeg itself
  // refused.
  EXPECT_NE(Run.ExitCode, 127);
  EXPECT_NE(Run.Stderr.find("already exists"), std::string::npos) << Run.Stderr;
  EXPECT_EQ(ReadText(Folder / "kept.mp4"), "kept");

  // An option ffmpeg does not know: the code ffmpeg itself gives.
  const std::vector<std::string> Unknown = {"-no-such-option", (Folder / "x.mp4").string()};
  // The direct run supplies the code to compare with, so no number of a particular ffmpeg is fixed
  // here.
  const int Direct = ProgramTest::RunProgram("/usr/bin/ffmpeg", Unknown).ExitCode;
  Run = ProgramTest::RunProgram(LUMARELLE_EXE, Unknown);
  EXPECT_NE(Direct, 0);
  EXPECT_EQ(Run.ExitCode, Direct) << Run.Stderr;
  EXPECT_FALSE(fs::exists(Folder / "x.mp4"));
}

} // namespace

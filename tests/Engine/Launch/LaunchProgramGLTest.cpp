// The program run from outside as a user's machine would, headless on llvmpipe, on a copy of a
// test content folder: an input script walks towards a red box, clicks it and takes a shot; the
// program's own command-line faults end it with a message and a non-zero exit.
#include "../Core/CoreTestSupport.h"
#include "../Renderer/RendererTestHelpers.h"

#include <gtest/gtest.h>

#include "LaunchProgramRunner.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace RendererTest;

namespace
{
// Runs Program with Args, its output and errors into a file; waits for its end.
LaunchTest::FRun RunProgram(const std::string& Program, const std::vector<std::string>& Args, const FScopedTempDir& Temp,
                            const std::vector<std::string>& Env = {})
{
  return LaunchTest::Run(Program, Args, Temp.Native("program.log"), Env);
}

// How many pixels of the picture are clearly red.
int32 RedPixels(const FPicture& Picture)
{
  int32 Count = 0;
  for (const FColor& Pixel : Picture.Pixels)
  {
    Count += IsMostly(Pixel, 'R') ? 1 : 0;
  }
  return Count;
}

class LaunchProgramGLTest : public testing::Test
{
protected:
  void SetUp() override
  {
    std::filesystem::create_directories(Temp.Native("Game"));
    std::filesystem::copy(VR_LAUNCH_TEST_CONTENT, Temp.Native("Game/Content"), std::filesystem::copy_options::recursive);
  }

  // The Index-th shot, wherever under the game's folder the screenshot folder is (the game
  // module may name its own).
  FPicture Shot(int Index) const
  {
    char Name[64];
    std::snprintf(Name, sizeof(Name), "HighresScreenshot%05d.png", Index);
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Temp.Native("Game")))
    {
      if (Entry.path().filename() == Name)
      {
        return Decode(EImageFormat::PNG, Temp.ReadBytes(std::filesystem::relative(Entry.path(), Temp.Native()).string()));
      }
    }
    return FPicture();
  }

  std::string ContentArg() const { return "-ContentDir=" + Temp.Native("Game/Content"); }

  FScopedTempDir Temp;
};
}  // namespace

// The start's shot (from -ExecCmds) and the shot after two seconds of walking show the red box
// ahead, larger after the walk; the click on it reaches the game's pick on release; the run ends
// by itself after the script's last event.
TEST_F(LaunchProgramGLTest, AnInputScriptWalksClicksAndTakesAShot)
{
  Temp.WriteBytes("walk.txt", "# walk towards the red box, click it, take a shot\n"
                              "0.1 keydown W\n"
                              "1.1 keyup W\n"
                              "1.3 mousedown LeftMouseButton 160 90\n"
                              "1.4 mouseup LeftMouseButton 160 90\n"
                              "1.6 console HighResShot 640x360\n");
  const LaunchTest::FRun Run = RunProgram(VR_LAUNCH_TEST_PROGRAM,
                              {"-headless", "-ResX=320", "-ResY=180", ContentArg(), "-InputScript=" + Temp.Native("walk.txt"),
                               "-ExecCmds=\"HighResShot 640x360\""},
                              Temp);
  ASSERT_EQ(Run.ExitCode, 0) << Run.Log;
  EXPECT_NE(Run.Log.find("Picked RedBox"), std::string::npos) << Run.Log;
  const FPicture Before = Shot(0);
  const FPicture After = Shot(1);
  ASSERT_EQ(Before.Width, 640);
  ASSERT_EQ(After.Height, 360);
  EXPECT_TRUE(IsMostly(Before.At(320, 180), 'R')) << Before.At(320, 180);
  EXPECT_TRUE(IsMostly(After.At(320, 180), 'R')) << After.At(320, 180);
  EXPECT_GT(RedPixels(After), RedPixels(Before) * 3 / 2) << RedPixels(Before) << " red pixels before the walk";
}

// The VR program itself starts on the test content, runs the commands of its command line and
// ends at "quit" after that frame.
TEST_F(LaunchProgramGLTest, TheProgramRunsItsCommandsAndQuits)
{
  const LaunchTest::FRun Run =
      RunProgram(VR_PROGRAM, {"-headless", "-ResX=160", "-ResY=90", ContentArg(), "-ExecCmds=HighResShot 320x180, quit"}, Temp);
  ASSERT_EQ(Run.ExitCode, 0) << Run.Log;
  const FPicture Picture = Shot(0);
  ASSERT_EQ(Picture.Width, 320);
  EXPECT_TRUE(IsMostly(Picture.At(160, 90), 'R')) << Picture.At(160, 90);
}

// Headless, "r.SetRes" changes the viewport size the game reads; script points are the
// viewport's pixels wherever the game put its window.
TEST_F(LaunchProgramGLTest, SetResResizesTheHeadlessViewport)
{
  Temp.WriteBytes("setres.txt", "0.2 console r.SetRes 640x360w\n"
                                "0.5 mousedown LeftMouseButton 80 44\n"
                                "0.6 mouseup LeftMouseButton 80 44\n");
  const LaunchTest::FRun Run =
      RunProgram(VR_LAUNCH_TEST_PROGRAM, {"-headless", ContentArg(), "-InputScript=" + Temp.Native("setres.txt")}, Temp);
  ASSERT_EQ(Run.ExitCode, 0) << Run.Log;
  EXPECT_NE(Run.Log.find("Button clicked in a viewport of 640x360"), std::string::npos) << Run.Log;
}

// A termination request (SIGTERM from a service manager, SIGINT from the terminal) ends a
// headless run through the ordinary shutdown: play ends as at "quit", and the exit is clean.
TEST_F(LaunchProgramGLTest, ATerminationSignalEndsTheRunThroughTheOrdinaryShutdown)
{
  Temp.WriteBytes("long.txt", "0.3 mousedown LeftMouseButton 80 44\n"
                              "0.4 mouseup LeftMouseButton 80 44\n"
                              "100000 console quit\n");
  for (const int Signal : {SIGTERM, SIGINT})
  {
    SCOPED_TRACE(Signal);
    const std::string Log = Temp.Native("signal.log");
    const LaunchTest::FChild Program = LaunchTest::Start(
        VR_LAUNCH_TEST_PROGRAM, {"-headless", "-ResX=160", "-ResY=90", ContentArg(), "-InputScript=" + Temp.Native("long.txt")}, {}, Log);
    ASSERT_GT(Program.Pid, 0);
    // Running: the script's click has reached the game.
    ASSERT_TRUE(LaunchTest::WaitForLog(Log, "Button clicked"));
    kill(Program.Pid, Signal);
    const LaunchTest::FRun Run = LaunchTest::Wait(Program, Log);
    EXPECT_EQ(Run.ExitCode, 0) << Run.Log;
    EXPECT_NE(Run.Log.find("Signal " + std::to_string(Signal) + " received; the program ends"), std::string::npos) << Run.Log;
    EXPECT_NE(Run.Log.find("Play ended (quit)"), std::string::npos) << Run.Log;
  }
}

// Without a display and without -headless the program runs headless and says so.
TEST_F(LaunchProgramGLTest, WithoutADisplayTheProgramRunsHeadless)
{
  const LaunchTest::FRun Run = RunProgram(VR_PROGRAM, {ContentArg(), "-ExecCmds=HighResShot 64x36, quit"}, Temp,
                                          {"DISPLAY=", "WAYLAND_DISPLAY="});
  ASSERT_EQ(Run.ExitCode, 0) << Run.Log;
  EXPECT_NE(Run.Log.find("No display; running headless"), std::string::npos) << Run.Log;
  EXPECT_EQ(Shot(0).Width, 64);
}

// A display that does not answer is a clear message and a non-zero exit, never a crash.
TEST_F(LaunchProgramGLTest, AWindowThatCannotBeMadeIsAMessageAndANonZeroExit)
{
  const LaunchTest::FRun Run = RunProgram(VR_PROGRAM, {"-windowed", ContentArg(), "-ExecCmds=quit"}, Temp, {"DISPLAY=:4711"});
  EXPECT_EQ(Run.ExitCode, 1) << Run.Log;
  EXPECT_NE(Run.Log.find("No display for a window"), std::string::npos) << Run.Log;
}

TEST_F(LaunchProgramGLTest, AFaultyStartIsAMessageAndANonZeroExit)
{
  Temp.WriteBytes("bad.txt", "0.5 keydown W\n1 press W\n");
  const struct
  {
    std::vector<std::string> Args;
    int ExitCode;
    const char* Message;
  } Cases[] = {
    {{"-headless", "-Speed=3"}, 2, "Unknown option \"-Speed=3\""},
    {{"-headless", "-ContentDir=" + Temp.Native("Nowhere")}, 1, "does not exist"},
    {{"-headless", ContentArg(), "-InputScript=" + Temp.Native("bad.txt")}, 1, "line 2: \"press\" is not an event"},
    {{"-headless", ContentArg(), "-InputScript=" + Temp.Native("none.txt")}, 1, "cannot be read"},
  };
  for (const auto& Case : Cases)
  {
    SCOPED_TRACE(Case.Message);
    const LaunchTest::FRun Run = RunProgram(VR_PROGRAM, Case.Args, Temp);
    EXPECT_EQ(Run.ExitCode, Case.ExitCode) << Run.Log;
    EXPECT_NE(Run.Log.find(Case.Message), std::string::npos) << Run.Log;
  }
}

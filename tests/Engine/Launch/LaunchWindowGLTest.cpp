// The program windowed on a virtual display (Xvfb): the window shows the scene, follows
// "r.SetRes 400x240w", and a click pushed through the display system reaches the game's pick.
#include "../Core/CoreTestSupport.h"
#include "LaunchProgramRunner.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace
{
constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;

// A free display number: no X socket of that number yet.
int FreeDisplayNumber()
{
  for (int Number = 90 + (getpid() % 50);; ++Number)
  {
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(Number)) &&
        !std::filesystem::exists("/tmp/.X" + std::to_string(Number) + "-lock"))
    {
      return Number;
    }
  }
}

// The red pixels of the whole screen: how many and their centre.
struct FRedArea
{
  int Count = 0;
  int CentreX = 0;
  int CentreY = 0;
};

FRedArea FindRed(Display* Connection)
{
  FRedArea Area;
  XImage* Image = XGetImage(Connection, DefaultRootWindow(Connection), 0, 0, ScreenWidth, ScreenHeight, AllPlanes, ZPixmap);
  if (!Image)
  {
    return Area;
  }
  long SumX = 0;
  long SumY = 0;
  for (int Y = 0; Y < ScreenHeight; ++Y)
  {
    for (int X = 0; X < ScreenWidth; ++X)
    {
      const unsigned long Pixel = XGetPixel(Image, X, Y);
      const int R = static_cast<int>((Pixel >> 16) & 0xff);
      const int G = static_cast<int>((Pixel >> 8) & 0xff);
      const int B = static_cast<int>(Pixel & 0xff);
      if (R > 150 && G < 60 && B < 60)
      {
        ++Area.Count;
        SumX += X;
        SumY += Y;
      }
    }
  }
  XDestroyImage(Image);
  if (Area.Count > 0)
  {
    Area.CentreX = static_cast<int>(SumX / Area.Count);
    Area.CentreY = static_cast<int>(SumY / Area.Count);
  }
  return Area;
}

// The size of the first mapped top-level window.
bool FindWindowSize(Display* Connection, int& OutWidth, int& OutHeight)
{
  Window Root = 0;
  Window Parent = 0;
  Window* Children = nullptr;
  unsigned int Count = 0;
  bool bFound = false;
  if (XQueryTree(Connection, DefaultRootWindow(Connection), &Root, &Parent, &Children, &Count))
  {
    for (unsigned int Index = 0; Index < Count && !bFound; ++Index)
    {
      XWindowAttributes Attributes;
      if (XGetWindowAttributes(Connection, Children[Index], &Attributes) && Attributes.map_state == IsViewable)
      {
        OutWidth = Attributes.width;
        OutHeight = Attributes.height;
        bFound = true;
      }
    }
    XFree(Children);
  }
  return bFound;
}
}  // namespace

TEST(LaunchWindowGLTest, TheWindowShowsTheSceneResizesAndTakesAClick)
{
  FScopedTempDir Temp;
  std::filesystem::create_directories(Temp.Native("Game"));
  std::filesystem::copy(VR_LAUNCH_TEST_CONTENT, Temp.Native("Game/Content"), std::filesystem::copy_options::recursive);
  const int Number = FreeDisplayNumber();
  const std::string DisplayName = ":" + std::to_string(Number);
  LaunchTest::FChild Server = LaunchTest::Start(
      "/usr/bin/Xvfb", {DisplayName, "-screen", "0", std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24", "-nolisten", "tcp"},
      {}, Temp.Native("xvfb.log"));
  ASSERT_GT(Server.Pid, 0);
  Display* Connection = nullptr;
  for (int Try = 0; Try < 100 && !Connection; ++Try)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Connection = XOpenDisplay(DisplayName.c_str());
  }
  ASSERT_NE(Connection, nullptr) << "Xvfb did not start";

  // The run lasts until the script's last event, eight seconds on the real clock.
  Temp.WriteBytes("end.txt", "8 console quit\n");
  LaunchTest::FChild Program = LaunchTest::Start(
      VR_LAUNCH_TEST_PROGRAM,
      {"-windowed", "-ResX=320", "-ResY=180", "-ContentDir=" + Temp.Native("Game/Content"),
       "-InputScript=" + Temp.Native("end.txt"), "-ExecCmds=r.SetRes 400x240w"},
      {"DISPLAY=" + DisplayName}, Temp.Native("program.log"));
  ASSERT_GT(Program.Pid, 0);

  FRedArea Red;
  for (int Try = 0; Try < 100 && Red.Count < 100; ++Try)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Red = FindRed(Connection);
  }
  EXPECT_GE(Red.Count, 100) << "the scene's red box is not on the screen";
  int Width = 0;
  int Height = 0;
  EXPECT_TRUE(FindWindowSize(Connection, Width, Height));
  EXPECT_EQ(Width, 400);
  EXPECT_EQ(Height, 240);

  XTestFakeMotionEvent(Connection, -1, Red.CentreX, Red.CentreY, CurrentTime);
  XTestFakeButtonEvent(Connection, 1, True, CurrentTime);
  XTestFakeButtonEvent(Connection, 1, False, CurrentTime);
  XSync(Connection, False);
  XCloseDisplay(Connection);

  const LaunchTest::FRun Run = LaunchTest::Wait(Program, Temp.Native("program.log"));
  LaunchTest::Stop(Server);
  EXPECT_EQ(Run.ExitCode, 0) << Run.Log;
  EXPECT_NE(Run.Log.find("Picked RedBox"), std::string::npos) << Run.Log;
}

// The program windowed on a virtual display (Xvfb): the window shows the scene and, over it, the
// game's button (its image and its Chinese label's glyphs) where the layout put it; it follows
// "r.SetRes 1280x720w", the game's title and its MoveWindowTo; clicks and keys pushed through the
// display system reach the button's handler, a text box and the game's pick.
#include "../Core/CoreTestSupport.h"
#include "LaunchProgramRunner.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include "IImageWrapperModule.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>
#include <filesystem>
#include <thread>

namespace
{
constexpr int ScreenWidth = 1600;
constexpr int ScreenHeight = 900;

// A green picture for the button's brush.
void WriteButtonImage(const std::string& File)
{
  TArray<uint8> Raw;
  for (int32 Index = 0; Index < 16 * 16; ++Index)
  {
    Raw.Append({0, 200, 0, 255});
  }
  IImageWrapperPtr Png = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG);
  ASSERT_TRUE(Png->SetRaw(Raw.GetData(), Raw.Num(), 16, 16, ERGBFormat::RGBA, 8));
  const TArray<uint8>& Bytes = Png->GetCompressed();
  std::filesystem::create_directories(std::filesystem::path(File).parent_path());
  std::ofstream(File, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num());
}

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

// The pixels of one kind on the screen: how many, their bounding box and centre.
struct FArea
{
  int Count = 0;
  int Left = ScreenWidth;
  int Top = ScreenHeight;
  int Right = -1;
  int Bottom = -1;
  int CentreX() const { return (Left + Right) / 2; }
  int CentreY() const { return (Top + Bottom) / 2; }
};

struct FScreen
{
  std::vector<unsigned long> Pixels;
  void R_G_B(int X, int Y, int& R, int& G, int& B) const
  {
    const unsigned long Pixel = Pixels[static_cast<size_t>(Y) * ScreenWidth + X];
    R = static_cast<int>((Pixel >> 16) & 0xff);
    G = static_cast<int>((Pixel >> 8) & 0xff);
    B = static_cast<int>(Pixel & 0xff);
  }
};

FScreen ReadScreen(Display* Connection)
{
  FScreen Screen;
  XImage* Image = XGetImage(Connection, DefaultRootWindow(Connection), 0, 0, ScreenWidth, ScreenHeight, AllPlanes, ZPixmap);
  if (!Image)
  {
    return Screen;
  }
  for (int Y = 0; Y < ScreenHeight; ++Y)
  {
    for (int X = 0; X < ScreenWidth; ++X)
    {
      Screen.Pixels.push_back(XGetPixel(Image, X, Y));
    }
  }
  XDestroyImage(Image);
  return Screen;
}

template <typename PredicateType>
FArea Find(const FScreen& Screen, int Left, int Top, int Right, int Bottom, PredicateType&& Is)
{
  FArea Area;
  if (Screen.Pixels.empty())
  {
    return Area;
  }
  for (int Y = Top; Y < Bottom; ++Y)
  {
    for (int X = Left; X < Right; ++X)
    {
      int R = 0;
      int G = 0;
      int B = 0;
      Screen.R_G_B(X, Y, R, G, B);
      if (Is(R, G, B))
      {
        ++Area.Count;
        Area.Left = std::min(Area.Left, X);
        Area.Top = std::min(Area.Top, Y);
        Area.Right = std::max(Area.Right, X);
        Area.Bottom = std::max(Area.Bottom, Y);
      }
    }
  }
  return Area;
}

bool IsRed(int R, int G, int B) { return R > 150 && G < 60 && B < 60; }
bool IsGreen(int R, int G, int B) { return G > 150 && R < 60 && B < 60; }
bool IsWhite(int R, int G, int B) { return R > 200 && G > 200 && B > 200; }

void Click(Display* Connection, int X, int Y)
{
  XTestFakeMotionEvent(Connection, -1, X, Y, CurrentTime);
  XSync(Connection, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XTestFakeButtonEvent(Connection, 1, True, CurrentTime);
  XSync(Connection, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XTestFakeButtonEvent(Connection, 1, False, CurrentTime);
  XSync(Connection, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// Presses and releases the key of a key symbol.
void Type(Display* Connection, KeySym Symbol)
{
  const KeyCode Code = XKeysymToKeycode(Connection, Symbol);
  XTestFakeKeyEvent(Connection, Code, True, CurrentTime);
  XTestFakeKeyEvent(Connection, Code, False, CurrentTime);
  XSync(Connection, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// The first mapped top-level window: its id, position, size and title.
bool FindWindow(Display* Connection, Window& OutWindow, int& OutX, int& OutY, int& OutWidth, int& OutHeight, std::string& OutTitle)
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
        OutWindow = Children[Index];
        OutX = Attributes.x;
        OutY = Attributes.y;
        OutWidth = Attributes.width;
        OutHeight = Attributes.height;
        char* Name = nullptr;
        if (XFetchName(Connection, Children[Index], &Name) && Name)
        {
          OutTitle = Name;
          XFree(Name);
        }
        bFound = true;
      }
    }
    XFree(Children);
  }
  return bFound;
}
// A virtual display of its own and a copy of the test content for each test.
class LaunchWindowGLTest : public testing::Test
{
protected:
  void SetUp() override
  {
    std::filesystem::create_directories(Temp.Native("Game"));
    std::filesystem::copy(VR_LAUNCH_TEST_CONTENT, Temp.Native("Game/Content"), std::filesystem::copy_options::recursive);
    WriteButtonImage(Temp.Native("Game/Content/Images/Button.png"));
    DisplayName = ":" + std::to_string(FreeDisplayNumber());
    Server = LaunchTest::Start("/usr/bin/Xvfb",
                               {DisplayName, "-screen", "0", std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24",
                                "-nolisten", "tcp"},
                               {}, Temp.Native("xvfb.log"));
    ASSERT_GT(Server.Pid, 0);
    for (int Try = 0; Try < 100 && !Connection; ++Try)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Connection = XOpenDisplay(DisplayName.c_str());
    }
    ASSERT_NE(Connection, nullptr) << "Xvfb did not start";
  }

  void TearDown() override
  {
    if (Connection)
    {
      XCloseDisplay(Connection);
    }
    if (Program.Pid > 0)
    {
      LaunchTest::Stop(Program);
    }
    LaunchTest::Stop(Server);
  }

  // Starts the test program windowed on the display; the run ends at the script's last event.
  void StartProgram(const std::string& Script, const std::vector<std::string>& Args)
  {
    Temp.WriteBytes("script.txt", Script);
    std::vector<std::string> All = {"-windowed", "-ResX=320", "-ResY=180", "-ContentDir=" + Temp.Native("Game/Content"),
                                    "-InputScript=" + Temp.Native("script.txt")};
    All.insert(All.end(), Args.begin(), Args.end());
    Program = LaunchTest::Start(VR_LAUNCH_TEST_PROGRAM, All, {"DISPLAY=" + DisplayName}, Temp.Native("program.log"));
    ASSERT_GT(Program.Pid, 0);
  }

  LaunchTest::FRun WaitForProgram()
  {
    const LaunchTest::FRun Run = LaunchTest::Wait(Program, Temp.Native("program.log"));
    Program.Pid = -1;
    return Run;
  }

  FScopedTempDir Temp;
  std::string DisplayName;
  LaunchTest::FChild Server;
  LaunchTest::FChild Program;
  Display* Connection = nullptr;
};
}  // namespace

TEST_F(LaunchWindowGLTest, TheWindowShowsTheSceneResizesAndTakesAClick)
{
  // The run lasts until the test closes it (the script's end is far off).
  StartProgram("600 console quit\n", {"-ExecCmds=r.SetRes 1280x720w"});

  // The window shows the scene and the button once both are on the screen (the first frames
  // may come before the window took its new size).
  FScreen Screen;
  FArea Red;
  FArea Button;
  // A read may also catch a picture half copied to the screen.
  auto Shown = [&Red, &Button]() {
    return Red.Count >= 100 && std::abs(Button.Right - Button.Left + 1 - 120) <= 2 && std::abs(Button.Bottom - Button.Top + 1 - 48) <= 2;
  };
  for (int Try = 0; Try < 200 && !Shown(); ++Try)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Screen = ReadScreen(Connection);
    Red = Find(Screen, 0, 0, ScreenWidth, ScreenHeight, IsRed);
    Button = Find(Screen, 0, 0, ScreenWidth, ScreenHeight, IsGreen);
  }
  EXPECT_GE(Red.Count, 100) << "the scene's red box is not on the screen";
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  std::string Title;
  Window ProgramWindow = 0;
  EXPECT_TRUE(FindWindow(Connection, ProgramWindow, X, Y, Width, Height, Title));
  // The game moved its window there (MoveWindowTo); no window manager places it otherwise.
  EXPECT_EQ(X, 100);
  EXPECT_EQ(Y, 50);
  EXPECT_EQ(Width, 1280);
  EXPECT_EQ(Height, 720);
  EXPECT_EQ(Title, "Launch Test Window");

  // The button: its image, 120x48 pixels, 20 pixels in from the window's corner; the white glyphs
  // of its label inside, in its middle.
  EXPECT_EQ(Button.Left, X + 20);
  EXPECT_EQ(Button.Top, Y + 20);
  EXPECT_NEAR(Button.Right - Button.Left + 1, 120, 2);
  EXPECT_NEAR(Button.Bottom - Button.Top + 1, 48, 2);
  const FArea Glyphs = Find(Screen, Button.Left, Button.Top, Button.Right + 1, Button.Bottom + 1, IsWhite);
  EXPECT_GT(Glyphs.Count, 40) << "no glyph pixels on the button";
  EXPECT_NEAR(Glyphs.CentreX(), Button.CentreX(), 4);
  EXPECT_NEAR(Glyphs.CentreY(), Button.CentreY(), 4);
  EXPECT_LT(Red.Left, Red.Right);

  Click(Connection, Button.CentreX(), Button.CentreY());
  // Typed characters reach the text box the click focused; Enter commits them.
  Click(Connection, X + 100, Y + 105);
  Type(Connection, XK_1);
  Type(Connection, XK_2);
  Type(Connection, XK_Return);
  Click(Connection, (Red.Left + Red.Right) / 2, (Red.Top + Red.Bottom) / 2);
  // Give the program time to take these events at the window's present size: a resize arriving
  // first would move the red box away from the point clicked.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));

  // A window resized from outside (as a user drags its edge) gives the game that viewport size.
  XResizeWindow(Connection, ProgramWindow, 800, 600);
  XSync(Connection, False);
  // Once the scene is drawn at the new size its red box is in the middle of 800 pixels.
  for (int Try = 0; Try < 200; ++Try)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const FArea Moved = Find(ReadScreen(Connection), 0, 0, ScreenWidth, ScreenHeight, IsRed);
    if (Moved.Count > 0 && std::abs(Moved.CentreX() - (X + 400)) <= 10)
    {
      break;
    }
  }
  Click(Connection, Button.CentreX(), Button.CentreY());

  // Closing the window ends the run normally (SDL turns the termination request into a quit).
  kill(Program.Pid, SIGTERM);
  const LaunchTest::FRun Run = WaitForProgram();
  EXPECT_EQ(Run.ExitCode, 0) << Run.Log;
  // The handler ran, and the game read the viewport's new size.
  EXPECT_NE(Run.Log.find("Button clicked in a viewport of 1280x720"), std::string::npos) << Run.Log;
  EXPECT_NE(Run.Log.find("Button clicked in a viewport of 800x600"), std::string::npos) << Run.Log;
  EXPECT_NE(Run.Log.find("Committed 12"), std::string::npos) << Run.Log;
  EXPECT_NE(Run.Log.find("Picked RedBox"), std::string::npos) << Run.Log;
  EXPECT_NE(Run.Log.find("Play ended (quit)"), std::string::npos) << Run.Log;
}

// A display server that goes away (a virtual display killed under the program) ends the run
// with a message and a non-zero exit, instead of frames drawn for nobody forever.
TEST_F(LaunchWindowGLTest, ALostDisplayEndsTheRunWithAMessage)
{
  StartProgram("100000 console quit\n", {});
  Window Shown = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  std::string Title;
  for (int Try = 0; Try < 600 && Title != "Launch Test Window"; ++Try)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    FindWindow(Connection, Shown, X, Y, Width, Height, Title);
  }
  ASSERT_EQ(Title, "Launch Test Window");
  XCloseDisplay(Connection);
  Connection = nullptr;
  LaunchTest::Stop(Server);
  Server.Pid = -1;
  const LaunchTest::FRun Run = WaitForProgram();
  EXPECT_EQ(Run.ExitCode, 1) << Run.Log;
  EXPECT_NE(Run.Log.find("The display went away; the program ends"), std::string::npos) << Run.Log;
}

// "r.SetRes WxHf" makes the window cover the display from its corner in full screen; "w" brings
// a window of that size back.
TEST_F(LaunchWindowGLTest, SetResSwitchesBetweenFullScreenAndAWindow)
{
  StartProgram("1 console r.SetRes 1600x900f\n2.5 console r.SetRes 640x480w\n4 console quit\n", {});
  auto WaitForWindow = [this](int WantX, int WantY, int WantWidth, int WantHeight) {
    Window Shown = 0;
    int X = -1, Y = -1, Width = 0, Height = 0;
    std::string Title;
    // The program's clock runs slower than the real one while its frames take long.
    for (int Try = 0; Try < 600; ++Try)
    {
      if (FindWindow(Connection, Shown, X, Y, Width, Height, Title) && X == WantX && Y == WantY && Width == WantWidth &&
          Height == WantHeight)
      {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ADD_FAILURE() << "the window is at " << X << "," << Y << " " << Width << "x" << Height;
    return false;
  };
  EXPECT_TRUE(WaitForWindow(0, 0, 1600, 900));
  EXPECT_TRUE(WaitForWindow(0, 0, 640, 480));
  EXPECT_EQ(WaitForProgram().ExitCode, 0);
}

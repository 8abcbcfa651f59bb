// FEngineLoop: the program from start to end. Startup is the one place that orders start-up:
// Core (content folder, clock, game thread), the object system, the layer's modules in dependency
// order, the project settings, the game module, the user interface, the engine and its renderer,
// the start level. Shutdown is its mirror: worker threads stopped and joined (OnPreExit), HTTP
// requests cancelled, the world torn down, the engine and the user interface gone, then the
// modules, last loaded first.
//
// A windowed run (the default when a display exists) shows each frame in an SDL window: the world
// at the viewport's size scaled by "r.ScreenPercentage", on the real clock. "r.SetRes WxH" with
// an optional "f" (full screen) or "w" (window) is a resolution change of the game user settings;
// the window follows those settings' mode and the viewport's size, and the game's window title
// and position follow the user interface's top-level window.
//
// A headless run advances the application clock by a fixed step a frame and plays its input
// script on that clock; the run ends in the frame that played the script's last event, or at the
// console command "quit" (or "exit").
//
// The program ends through the ordinary shutdown on SIGTERM or SIGINT (a second one ends it at
// once), and with a message and a non-zero exit code when a windowed run's display goes away.
#pragma once

#include "HeadlessInputScript.h"
#include "LaunchOptions.h"
#include "Templates/UniquePtr.h"

class FRendererViewport;
class FSDLWindow;

class FEngineLoop : public IScriptedInputTarget
{
public:
  /** The frame step of a headless run, in seconds. */
  static constexpr float HeadlessFrameStep = 1.0f / 30.0f;
  static constexpr int32 DefaultResX = 1280;
  static constexpr int32 DefaultResY = 720;

  /** Starts the program as the options say; ExecutableDir is the folder of the executable (the
   *  content folder's default parent). False, with the reason in OutError, when a step fails;
   *  whatever had started is shut down again then. */
  bool Startup(const FLaunchOptions& Options, const FString& ExecutableDir, FString& OutError);
  /** One frame (also the frame in which an end was asked for). False once the run is to end. */
  bool Tick();
  /** Ends the run after the current frame. */
  void RequestExit() { bExitRequested = true; }
  bool IsExitRequested() const { return bExitRequested; }
  /** True when the run ended because the window's display went away. */
  bool HasLostDisplay() const { return bDisplayLost; }
  void Shutdown();

  /** The whole program: start, frames until the end, shutdown. The process's exit code. */
  static int32 Run(const TArray<FString>& Args);

  void Play(const FScriptedInputEvent& Event) override;

  FEngineLoop();
  ~FEngineLoop() override;

  /** Applies an "r.SetRes" value: "1280x720", "1280x720w" or "1920x1080f". False for a value
   *  that is not one (nothing changes then). */
  static bool ParseSetRes(const FString& Value, FIntPoint& OutSize, bool& bOutFullscreen, bool& bOutHasMode);

private:
  /** Ends the run when the window's display went away; true then. */
  bool LoseDisplayIfGone();
  void ApplySetRes();
  void SyncWindow();
  void RunExecCmds();
  void ConsoleCommand(const FString& Command);

  FLaunchOptions Options;
  FHeadlessInputScript Script;
  bool bHasScript = false;
  bool bStarted = false;
  bool bExitRequested = false;
  bool bDisplayLost = false;
  TUniquePtr<FSDLWindow> Window;
  FRendererViewport* RendererViewport = nullptr;
  FString AppliedSetRes;
  bool bFullscreen = false;
  double LastFrameSeconds = 0.0;
};

// FEngineLoop: the program from start to end. Startup is the one place that orders start-up:
// Core (content folder, clock, game thread), the object system, the layer's modules in dependency
// order, the project settings, the game module, the user interface, the engine and its renderer,
// the start level. Shutdown is its mirror: worker threads stopped and joined (OnPreExit), HTTP
// requests cancelled, the world torn down, the engine and the user interface gone, then the
// modules, last loaded first.
//
// A headless run advances the application clock by a fixed step a frame and plays its input
// script on that clock; the run ends in the frame that played the script's last event, or at the
// console command "quit" (or "exit").
#pragma once

#include "HeadlessInputScript.h"
#include "LaunchOptions.h"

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
  /** One frame. False once the run is to end. */
  bool Tick();
  /** Ends the run after the current frame. */
  void RequestExit() { bExitRequested = true; }
  bool IsExitRequested() const { return bExitRequested; }
  void Shutdown();

  /** The whole program: start, frames until the end, shutdown. The process's exit code. */
  static int32 Run(const TArray<FString>& Args);

  void Play(const FScriptedInputEvent& Event) override;

private:
  void RunExecCmds();
  void ConsoleCommand(const FString& Command);

  FLaunchOptions Options;
  FHeadlessInputScript Script;
  bool bHasScript = false;
  bool bStarted = false;
  bool bExitRequested = false;
  bool bObjectSystemStarted = false;
};

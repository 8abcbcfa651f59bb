// FLaunchOptions: the program's command line, in the engine's style: switches ("-headless",
// "-windowed", "-fullscreen") and "-Name=Value" options ("-ResX=1280", "-ResY=720",
// "-ExecCmds="cmd1, cmd2"", "-InputScript=walk.txt", "-ContentDir=/path/to/Content").
// Names are matched without case; a value may be quoted.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "HAL/Platform.h"

struct FLaunchOptions
{
  /** No window: the world and the interface are drawn off-screen. */
  bool bHeadless = false;
  bool bWindowed = false;
  bool bFullscreen = false;
  /** The viewport's size at start; 0 for the default. */
  int32 ResX = 0;
  int32 ResY = 0;
  /** Console commands run after the start level began play, in order. */
  TArray<FString> ExecCmds;
  /** A headless input script; empty for none. */
  FString InputScript;
  /** The content folder; empty for "Content/" beside the executable. */
  FString ContentDir;

  /** Reads the arguments after the program's name. False, with OutError saying which argument
   *  and why, for an unknown option or a value that is not valid. */
  static bool Parse(const TArray<FString>& Args, FLaunchOptions& Out, FString& OutError);
  /** The commands of an "-ExecCmds=" value: split at commas, trimmed, empty ones dropped. */
  static TArray<FString> SplitExecCmds(const FString& Value);
};

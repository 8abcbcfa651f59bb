// High-resolution screenshots: the console command "HighResShot", FScreenshotRequest, the numbered
// file names in the screenshot folder and the silent mode. A request is only armed here; the
// picture is drawn and written when the game viewport next draws (ProcessPendingScreenshot), through
// the capture source the viewport registers, so this code knows nothing of worlds or viewports.
// Game thread only.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "Delegates/Delegate.h"
#include "HAL/Platform.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Templates/Function.h"

// The number of the last numbered screenshot file; -1 before the first. Numbered names take the
// first number above it whose file does not exist yet, up to 99999.
extern int32 GScreenshotBitmapIndex;
// A high-resolution screenshot of GScreenshotResolutionX x GScreenshotResolutionY pixels is wanted
// at the next viewport draw. Cleared when that draw has taken it.
extern bool GIsHighResScreenshot;
extern uint32 GScreenshotResolutionX;
extern uint32 GScreenshotResolutionY;

// What the game viewport offers the screenshot code.
struct FHighResScreenshotSource
{
  // The viewport's size in pixels (the base of "HighResShot <multiplier>").
  TFunction<FIntPoint()> GetViewportSize;
  // Draws the scene as the viewport shows it (a 2:1 panorama while the panorama view mode is on),
  // without the user interface, into Size.X x Size.Y colours, rows top to bottom. False when the
  // picture cannot be drawn.
  TFunction<bool(FIntPoint Size, TArray<FColor>& OutPixels)> Capture;
};

// Told the path of each screenshot written outside the silent mode (the engine's "saved as" notice).
DECLARE_DELEGATE_OneParam(FOnScreenshotSaved, const FString&);

// A screenshot asked for by code, written at the next viewport draw under a name chosen now.
class FScreenshotRequest
{
public:
  // InFilename empty names the file after the screenshot folder and "HighresScreenshot" while
  // GIsHighResScreenshot is set, "ScreenShot" otherwise; bAddFilenameSuffix then gives it the next
  // free five-digit number and ".png", advancing GScreenshotBitmapIndex (no free number: the name is
  // empty and nothing is requested). Without the suffix the name is taken as it is, with ".png"
  // added when it has no extension. The picture has GScreenshotResolutionX x Y pixels while
  // GIsHighResScreenshot is set, the viewport's size otherwise.
  static void RequestScreenshot(const FString& InFilename, bool bInShowUI, bool bAddFilenameSuffix);
  static bool IsScreenshotRequested();
  // The name chosen by the last request; kept after the picture is written.
  static const FString& GetFilename();
  static bool ShouldShowUI();
  // Drops a pending request.
  static void Reset();
};

class FHighResScreenshotCapture
{
public:
  // The viewport registers its capture source once it can draw, and clears it before it goes.
  static void SetSource(FHighResScreenshotSource InSource);
  static void ClearSource();

  // The silent mode: while it is on, each high-resolution screenshot is written under InFilename
  // (the format chosen by its extension; a numbered name when InFilename is empty) and no notice is
  // given. Off with an empty name: numbered files and notices again.
  static void SetSilentScreenshots(bool bInSilent, const FString& InFilename);
  static bool IsSilent();
  static const FString& GetSilentFilename();

  // Bound by the layer that shows notifications.
  static FOnScreenshotSaved& OnScreenshotSaved();

  // Registers and removes the console command "HighResShot" ("HighResShot 1920x1080", or
  // "HighResShot 2" for twice the viewport's size; multipliers from 1 to 10).
  static void RegisterConsoleCommand();
  static void UnregisterConsoleCommand();

  // Called by the viewport each time it draws: when a screenshot is pending, draws it through the
  // source and writes it whole (missing folders created) before returning. True when a file was
  // written. A failed capture or write is logged, writes nothing and drops the request.
  static bool ProcessPendingScreenshot();

  // The first free name Pattern + five-digit number + "." + Extension above GScreenshotBitmapIndex;
  // false when every number up to 99999 is taken. Does not change GScreenshotBitmapIndex.
  static bool FindNextBitmapFilename(const FString& Pattern, const FString& Extension, FString& OutFilename,
                                     int32& OutIndex);
};

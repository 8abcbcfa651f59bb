// UGameUserSettings: the player's screen settings. A resolution or window-mode change takes
// effect when it is applied (ApplySettings, RequestResolutionChange): the game viewport then
// takes the new size, so a headless run and the tests see it.
#pragma once

#include "Math/IntPoint.h"
#include "UObject/Object.h"

namespace EWindowMode
{
enum Type
{
  Fullscreen,
  WindowedFullscreen,
  Windowed,
};
}

class UGameUserSettings : public UObject
{
  GENERATED_BODY(UGameUserSettings, UObject)

public:
  UGameUserSettings() = default;

  /** The resolution last applied. */
  FIntPoint GetScreenResolution() const { return LastConfirmedResolution; }
  /** The resolution to apply next. */
  void SetScreenResolution(FIntPoint Resolution) { Resolution_Requested = Resolution; }
  EWindowMode::Type GetFullscreenMode() const { return LastConfirmedFullscreenMode; }
  void SetFullscreenMode(EWindowMode::Type InFullscreenMode) { FullscreenMode_Requested = InFullscreenMode; }

  /** Applies the requested resolution and window mode. */
  void ApplySettings(bool bCheckForCommandLineOverrides);
  void ApplyResolutionSettings(bool bCheckForCommandLineOverrides);
  /** Changes to that size and mode at once (the settings' requested values stay). */
  void RequestResolutionChange(int32 InResolutionX, int32 InResolutionY, EWindowMode::Type InWindowMode,
                               bool bInDoOverrides = true);

private:
  FIntPoint Resolution_Requested = FIntPoint(1280, 720);
  EWindowMode::Type FullscreenMode_Requested = EWindowMode::Windowed;
  FIntPoint LastConfirmedResolution = FIntPoint(1280, 720);
  EWindowMode::Type LastConfirmedFullscreenMode = EWindowMode::Windowed;
};

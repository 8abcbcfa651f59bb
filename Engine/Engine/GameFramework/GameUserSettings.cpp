/*
 * Moves the requested screen settings into effect. Both apply calls end in
 * RequestResolutionChange, which records the size and mode as confirmed and then resizes the game
 * viewport; the requested values stay as they were.
 */
#include "GameFramework/GameUserSettings.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UGameUserSettings, "/Script/Engine", CLASS_None) {}

void UGameUserSettings::ApplySettings(bool bCheckForCommandLineOverrides)
{
  ApplyResolutionSettings(bCheckForCommandLineOverrides);
}

void UGameUserSettings::ApplyResolutionSettings(bool)
{
  RequestResolutionChange(Resolution_Requested.X, Resolution_Requested.Y, FullscreenMode_Requested, false);
}

void UGameUserSettings::RequestResolutionChange(int32 InResolutionX, int32 InResolutionY, EWindowMode::Type InWindowMode,
                                                bool)
{
  // A size that is not positive would leave a viewport nothing can be drawn into.
  if (InResolutionX <= 0 || InResolutionY <= 0)
  {
    return;
  }
  LastConfirmedResolution = FIntPoint(InResolutionX, InResolutionY);
  LastConfirmedFullscreenMode = InWindowMode;
  // Without an engine or viewport the confirmed values are still recorded, so the getters report
  // them. Only the size goes to the viewport.
  if (GEngine && GEngine->GameViewport)
  {
    GEngine->GameViewport->SetViewportSize(LastConfirmedResolution);
  }
}

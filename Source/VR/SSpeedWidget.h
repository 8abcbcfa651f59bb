// SSpeedWidget: the speed indicator, a small bar near the bottom of the screen whose filled width
// shows the walking-speed level; each speed change shows it for two seconds.
#pragma once

#include "VR.h"

#include "SlateBasics.h"

class SSpeedWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SSpeedWidget) {}
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** Shows level 1 to 5 as a bar 17 units a level and (re)starts the 2 s hide timer. */
  void ShowSpeedLevel(int32 Level);
  /** Hides the indicator; the timer stops. */
  EActiveTimerReturnType OnHideTimer(double InCurrentTime, float InDeltaTime);

  /** Holds the foreground picture; its width is the level's. */
  TSharedPtr<SBox> SpeedBarBox;
  /** The pending hide timer. */
  TWeakPtr<FActiveTimerHandle> HideTimerHandle;
};

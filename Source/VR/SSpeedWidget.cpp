/*
 * Sizes a foreground box over a background picture to show a level, and hides the widget again
 * through a timer that each new call replaces.
 */
#include "SSpeedWidget.h"

#include "GlobalStyleSet.h"

void SSpeedWidget::Construct(const FArguments&)
{
  const FGlobalStyle& Style = GetGlobalStyle();
  ChildSlot
  [
    SNew(SOverlay)
    + SOverlay::Slot().VAlign(VAlign_Bottom).HAlign(HAlign_Center).Padding(FMargin(0.0f, 50.0f))
    [
      SNew(SBox).WidthOverride(82.0f).HeightOverride(55.0f)
      [
        SNew(SOverlay)
        + SOverlay::Slot().VAlign(VAlign_Bottom).HAlign(HAlign_Left)
        [
          SNew(SImage).Image(&Style.SpeedBackgroud)
        ]
        + SOverlay::Slot().VAlign(VAlign_Bottom).HAlign(HAlign_Left)
        [
          SAssignNew(SpeedBarBox, SBox).WidthOverride(82.0f).HeightOverride(55.0f)
          [
            SNew(SImage).Image(&Style.SpeedForeground)
          ]
        ]
      ]
    ]
  ];
}

void SSpeedWidget::ShowSpeedLevel(int32 Level)
{
  // Level 3 gives a bar 51 wide over the 82 wide background.
  SpeedBarBox->SetWidthOverride(17.0f * static_cast<float>(Level));
  // The indicator lies over the whole screen on top of every panel: shown, it must still let
  // clicks through to the tool bar and the scene.
  SetVisibility(EVisibility::HitTestInvisible);
  // If the old timer stayed, its earlier end would hide the bar too soon: after calls at 0 and 1.5
  // seconds the bar must go at 3.5, not at 2. Pin gives null when that timer is gone.
  if (const TSharedPtr<FActiveTimerHandle> Pending = HideTimerHandle.Pin())
  {
    UnRegisterActiveTimer(Pending.ToSharedRef());
  }
  HideTimerHandle = RegisterActiveTimer(2.0f, FWidgetActiveTimerDelegate::CreateSP(this, &SSpeedWidget::OnHideTimer));
}

EActiveTimerReturnType SSpeedWidget::OnHideTimer(double, float)
{
  SetVisibility(EVisibility::Hidden);
  return EActiveTimerReturnType::Stop;
}

// SScenesWidget: the editor box's scene options: the weather (sunny, overcast, rainy) as three
// check boxes acting as one choice, and the hour of the day from 9:00 to 17:00 on a slider. It only
// reports the user's choices; the editor box hands them to the level.
#pragma once

#include "VR.h"

#include "SlateBasics.h"

DECLARE_DELEGATE_OneParam(FOnSceneOptionChanged, int32);

class SScenesWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SScenesWidget) {}
    /** The hour, 9 to 17, when the user moves the slider into another hour. */
    SLATE_EVENT(FOnSceneOptionChanged, OnSceneDayTimeChanged)
    /** The weather, 0 sunny, 1 overcast, 2 rainy, when the user picks another one. */
    SLATE_EVENT(FOnSceneOptionChanged, OnSceneWeatherChanged)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** Shows the hour (clamped to 9..17); fires nothing. */
  void SetHour(int32 Hour);
  /** Shows the weather (0 for anything outside 0..2) with only its box checked; fires nothing. */
  void SetWeather(int32 InWeather);

  /** The clicked box ends up alone checked, whatever the click did to it. */
  void OnWeatherCheckStateChanged(ECheckBoxState NewState, int32 Payload);
  void OnSliderValueChanged(float Value, int32 Row);
  /** The slider's position of the hour for row 0; 0 for another row. */
  float HandleGetSliderValue(int32 Row) const;
  FLinearColor GetGradientStartColor(int32 Row) const;
  FLinearColor GetGradientEndColor(int32 Row) const;
  TSharedRef<SWidget> MakeSliderRow(const FString& Label, int32 Row);

  TSharedPtr<STextBlock> CurrentHourText;
  TSharedPtr<SCheckBox> SunnyCheckBox;
  TSharedPtr<SCheckBox> OvercastCheckBox;
  TSharedPtr<SCheckBox> RainyCheckBox;
  /** The hour minus 9, 0 to 8. */
  int32 HourIndex = 0;
  /** 0 sunny, 1 overcast, 2 rainy. */
  int32 Weather = 0;
  FOnSceneOptionChanged OnSceneDayTimeChanged;
  FOnSceneOptionChanged OnSceneWeatherChanged;

private:
  void ShowCurrentHour();
};

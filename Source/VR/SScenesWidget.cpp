// SScenesWidget: the weather check boxes on one line, under them the current hour and the day-time
// slider over a grey strip with the two end hours beneath it.
#include "SScenesWidget.h"

#include "GlobalStyleSet.h"
#include "SARComplexGradient.h"

namespace
{
// The hours run from 9 to 17, so HourIndex has nine values and the slider eight steps. HourStep is
// 1/8, and OnSliderValueChanged multiplies by the matching 8.0f; change the four together.
constexpr int32 FirstHour = 9;
constexpr int32 LastHour = 17;
/** The slider's travel for one hour. */
constexpr float HourStep = 0.125f;
}  // namespace

// SetHour and SetWeather use the hour text and the check boxes without a null test, so this must
// run before them. The text starts from HourIndex 0, that is 9:00, and no weather box is checked
// until SetWeather.
void SScenesWidget::Construct(const FArguments& InArgs)
{
  OnSceneDayTimeChanged = InArgs._OnSceneDayTimeChanged;
  OnSceneWeatherChanged = InArgs._OnSceneWeatherChanged;

  const FGlobalStyle& Style = GetGlobalStyle();
  const auto Label = [&Style](const FString& Text) -> TSharedRef<STextBlock>
  {
    return SNew(STextBlock).Text(Text).TextStyle(&Style.EditorInfoTextStyle);
  };
  const auto WeatherBox = [this, &Style](TSharedPtr<SCheckBox>& Box, int32 Payload) -> TSharedRef<SCheckBox>
  {
    return SAssignNew(Box, SCheckBox)
        .Style(&Style.EditorScenesCheckBoxStyle)
        .IsChecked(ECheckBoxState::Unchecked)
        .OnCheckStateChanged(this, &SScenesWidget::OnWeatherCheckStateChanged, Payload);
  };

  ChildSlot
  [
    SNew(SBorder).BorderImage(&Style.EditorBoxStyle)
    [
      SNew(SOverlay)
      + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(35, 7, 30, 0))[Label(TEXT("天气："))]
      + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(93, 9, 30, 0))[WeatherBox(SunnyCheckBox, 0)]
      + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(110, 7, 30, 0))[Label(TEXT("晴天"))]
      + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(163, 9, 30, 0))[WeatherBox(OvercastCheckBox, 1)]
      + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(180, 7, 30, 0))[Label(TEXT("阴天"))]
      + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(233, 9, 30, 0))[WeatherBox(RainyCheckBox, 2)]
      + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(250, 7, 30, 0))[Label(TEXT("雨天"))]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(30, 38, 30, 3))
      [
        SNew(SOverlay)
        + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(0, 5, 0, 0))
        [
          SAssignNew(CurrentHourText, STextBlock)
              .Text(FString::Printf(TEXT("当前 %d:00"), HourIndex + FirstHour))
              .TextStyle(&Style.EditorInfoTextStyle)
        ]
        + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top)[MakeSliderRow(TEXT("时间"), 0)]
        + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(5, 45, 0, 0))
        [
          Label(FString::Printf(TEXT("%d:00"), FirstHour))
        ]
        + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(0, 45, 5, 0))
        [
          Label(FString::Printf(TEXT("%d:00"), LastHour))
        ]
      ]
    ]
  ];
}

// Row travels as a payload into the slider's handlers; only row 0 has content, and another row
// gives the null widget. The slider is added after the gradient strip, so its handle is drawn on
// top.
TSharedRef<SWidget> SScenesWidget::MakeSliderRow(const FString& Label, int32 Row)
{
  if (Row != 0)
  {
    return SNullWidget::NullWidget;
  }
  // Greys dark at both ends and light between.
  TArray<FLinearColor> Greys;
  for (int32 Stop = 0; Stop < 7; ++Stop)
  {
    // Stop % 6 is 0 for stops 0 and 6, which the clamp lifts to 0.5; stop 1 gives 0.9, and stops 2
    // to 5 give 1.8 to 4.5, cut to 0.9. The strip is thus 0.5, five times 0.9, 0.5.
    const float Grey = FMath::Clamp(static_cast<float>(Stop % 6) * 0.9f, 0.5f, 0.9f);
    Greys.Add(FLinearColor(Grey, Grey, Grey, 1.0f));
  }
  const FGlobalStyle& Style = GetGlobalStyle();
  return SNew(SBox)
  [
    SNew(SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(7, 0, 0, 0))
    [
      SNew(STextBlock).Text(Label).TextStyle(&Style.EditorInfoTextStyle)
    ]
    + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(5, 30, 3, 0))
    [
      SNew(SBox).HeightOverride(8.0f)[SNew(SARComplexGradient).GradientColors(Greys)]
    ]
    + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 30, 0, 0))
    [
      SNew(SSlider)
          .Style(&Style.EditorSliderStyle)
          .Value(this, &SScenesWidget::HandleGetSliderValue, Row)
          .OnValueChanged(this, &SScenesWidget::OnSliderValueChanged, Row)
    ]
  ];
}

float SScenesWidget::HandleGetSliderValue(int32 Row) const
{
  // Bound as the slider's value, so the handle snaps to whole hours: dragged to 0.6, HourIndex is
  // 4 and the handle shows 0.5.
  return Row == 0 ? static_cast<float>(HourIndex) * HourStep : 0.0f;
}

FLinearColor SScenesWidget::GetGradientStartColor(int32 Row) const
{
  return Row == 0 ? FLinearColor(FColor::FromHex(TEXT("#cccccc"))) : FLinearColor();
}

FLinearColor SScenesWidget::GetGradientEndColor(int32 Row) const
{
  return Row == 0 ? FLinearColor(FColor::Black) : FLinearColor();
}

void SScenesWidget::OnSliderValueChanged(float Value, int32 Row)
{
  if (Row != 0)
  {
    return;
  }
  // The old index is kept because the slider reports many values within one hour, and the listener
  // is called only when the hour changes. The cast cuts down: 0.99 gives 7, which is 16:00, and
  // 17:00 needs the full 1.0.
  const int32 OldHourIndex = HourIndex;
  HourIndex = static_cast<int32>(Value * 8.0f);
  ShowCurrentHour();
  if (HourIndex != OldHourIndex)
  {
    OnSceneDayTimeChanged.ExecuteIfBound(HourIndex + FirstHour);
  }
}

void SScenesWidget::SetHour(int32 Hour)
{
  // The clamp comes before the subtraction, so HourIndex stays in 0 to 8: hour 20 becomes 17 and
  // index 8, hour 3 becomes 9 and index 0.
  HourIndex = FMath::Clamp(Hour, FirstHour, LastHour) - FirstHour;
  ShowCurrentHour();
}

void SScenesWidget::ShowCurrentHour()
{
  CurrentHourText->SetText(FString::Printf(TEXT("当前 %d:00"), HourIndex + FirstHour));
}

void SScenesWidget::SetWeather(int32 InWeather)
{
  Weather = InWeather >= 0 && InWeather <= 2 ? InWeather : 0;
  // Clearing all three before checking one leaves a single checked box from whatever state they
  // were in. SetIsChecked does not call OnCheckStateChanged, so no event comes back here.
  SunnyCheckBox->SetIsChecked(ECheckBoxState::Unchecked);
  OvercastCheckBox->SetIsChecked(ECheckBoxState::Unchecked);
  RainyCheckBox->SetIsChecked(ECheckBoxState::Unchecked);
  const TSharedPtr<SCheckBox>& Chosen = Weather == 0 ? SunnyCheckBox : Weather == 1 ? OvercastCheckBox : RainyCheckBox;
  Chosen->SetIsChecked(ECheckBoxState::Checked);
}

void SScenesWidget::OnWeatherCheckStateChanged(ECheckBoxState, int32 Payload)
{
  // The old value is read before SetWeather overwrites it. A click on the checked box makes Slate
  // uncheck it; SetWeather checks it again, and as the weather is the same nothing is reported.
  const int32 OldWeather = Weather;
  SetWeather(Payload);
  if (Payload != OldWeather)
  {
    OnSceneWeatherChanged.ExecuteIfBound(Weather);
  }
}

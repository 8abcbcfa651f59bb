// SColorPicker: edits a colour: a preview of the target colour and one spin box per channel (red,
// green, blue and, with UseAlpha, alpha, each 0 to 1). Each change commits the new colour through
// OnColorCommitted; OK closes the parent window, Cancel commits the colour the picker opened with and
// closes it.
#pragma once

#include "SlateCore.h"
#include "Widgets/Input/SSpinBox.h"

DECLARE_DELEGATE_OneParam(FOnLinearColorValueChanged, FLinearColor);

class SColorPicker : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SColorPicker) : _TargetColorAttribute(FLinearColor::White), _UseAlpha(true) {}
    SLATE_ATTRIBUTE(FLinearColor, TargetColorAttribute)
    SLATE_ATTRIBUTE(bool, UseAlpha)
    SLATE_EVENT(FOnLinearColorValueChanged, OnColorCommitted)
    SLATE_ARGUMENT(TSharedPtr<SWindow>, ParentWindow)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** The colour shown now. */
  FLinearColor GetCurrentColor() const { return TargetColor.Get(); }
  /** Sets the colour as a change in the picker does: commits it. */
  void SetNewTargetColor(const FLinearColor& NewColor);
  const FLinearColor& GetOldColor() const { return OldColor; }

  /** One spin box per channel, red first. */
  const TArray<TSharedRef<SSpinBox<float>>>& GetChannelSpinBoxes() const { return ChannelBoxes; }

private:
  float GetChannel(int32 Channel) const;
  void OnChannelChanged(float NewValue, int32 Channel);
  FReply OnOkClicked();
  FReply OnCancelClicked();
  void CloseParentWindow();

  TAttribute<FLinearColor> TargetColor;
  FOnLinearColorValueChanged OnColorCommitted;
  TWeakPtr<SWindow> ParentWindow;
  FLinearColor OldColor;
  TArray<TSharedRef<SSpinBox<float>>> ChannelBoxes;
  FSlateBrush PreviewBrush;
};

// SCheckBox: a box that is checked or not, with an optional label beside it. A left click toggles
// it: when IsChecked is bound to a getter the box only reports the new state through
// OnCheckStateChanged (the owner decides what the getter answers next); when it holds a value the
// box keeps the new state itself and then reports it.
#pragma once

#include "SlateCore.h"
#include "Styling/SlateWidgetStyles.h"

DECLARE_DELEGATE_OneParam(FOnCheckStateChanged, ECheckBoxState);

class SCheckBox : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SCheckBox)
      : _Content(), _Style(&FCheckBoxStyle::GetDefault()), _IsChecked(ECheckBoxState::Unchecked), _Padding()
  {
  }
    /** The label shown beside the box. */
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_STYLE_ARGUMENT(FCheckBoxStyle, Style)
    SLATE_ATTRIBUTE(ECheckBoxState, IsChecked)
    SLATE_EVENT(FOnCheckStateChanged, OnCheckStateChanged)
    /** Overrides the style's padding when set. */
    SLATE_ATTRIBUTE(FMargin, Padding)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  ECheckBoxState GetCheckedState() const { return IsCheckboxChecked.Get(); }
  bool IsChecked() const { return GetCheckedState() == ECheckBoxState::Checked; }
  /** Replaces the state or its getter; reports nothing. */
  void SetIsChecked(TAttribute<ECheckBoxState> InIsChecked) { IsCheckboxChecked = InIsChecked; }
  /** Toggles as a click does. */
  void ToggleCheckedState();
  void SetStyle(const FCheckBoxStyle* InStyle) { Style = InStyle ? InStyle : &FCheckBoxStyle::GetDefault(); }
  const FCheckBoxStyle* GetStyle() const { return Style; }
  bool IsPressed() const { return bIsPressed; }
  /** The image drawn now for the state, hover and press. */
  const FSlateBrush* GetCheckImage() const;

  FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  void OnMouseCaptureLost() override { bIsPressed = false; }

private:
  FMargin GetPadding() const { return PaddingOverride.IsSet() ? PaddingOverride.Get() : Style->Padding; }

  const FCheckBoxStyle* Style = &FCheckBoxStyle::GetDefault();
  TAttribute<ECheckBoxState> IsCheckboxChecked;
  FOnCheckStateChanged OnCheckStateChanged;
  TAttribute<FMargin> PaddingOverride;
  bool bIsPressed = false;
};

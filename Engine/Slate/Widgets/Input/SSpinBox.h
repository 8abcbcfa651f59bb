// SSpinBox<NumericType>: a number in a box. Dragging the pointer sideways changes it (across the
// box's width by the whole slider range when one is given, else by Delta per unit), snapped to Delta
// and kept inside the value range; the release commits it. A click without a drag lets the user type
// a number instead (over the whole shown number), committed on Enter or when focus moves away. Every value is clamped to
// [MinValue, MaxValue]. When Value is bound the box only reports new values; otherwise it keeps them.
#pragma once

#include "Misc/CString.h"
#include "SlateCore.h"
#include "Styling/SlateWidgetStyles.h"

#include <cmath>

// The box is idle, pressed, dragging or in text mode. A press sets bPressed; enough movement adds
// bDragging, and a release without it sets bTextMode instead. Dragged values go through Snap and
// ApplyValue, typed ones through CommitText and ApplyValue, so both meet the same limits and the
// same rule for bound values. OnValueChanged follows each change, while OnValueCommitted marks the
// end of a drag or of a valid entry.
template <typename NumericType>
class SSpinBox : public SLeafWidget
{
public:
  DECLARE_DELEGATE_OneParam(FOnValueChanged, NumericType);
  DECLARE_DELEGATE_TwoParams(FOnValueCommitted, NumericType, ETextCommit::Type);

  SLATE_BEGIN_ARGS(SSpinBox)
      : _Style(&FSpinBoxStyle::GetDefault()), _Value(NumericType(0)), _Delta(NumericType(0)), _Font(FSlateFontInfo("Default", 9)),
        _MinDesiredWidth(0.0f)
  {
  }
    SLATE_STYLE_ARGUMENT(FSpinBoxStyle, Style)
    SLATE_ATTRIBUTE(NumericType, Value)
    SLATE_ATTRIBUTE(TOptional<NumericType>, MinValue)
    SLATE_ATTRIBUTE(TOptional<NumericType>, MaxValue)
    SLATE_ATTRIBUTE(TOptional<NumericType>, MinSliderValue)
    SLATE_ATTRIBUTE(TOptional<NumericType>, MaxSliderValue)
    /** The step values snap to; zero snaps nothing. */
    SLATE_ATTRIBUTE(NumericType, Delta)
    SLATE_ATTRIBUTE(FSlateFontInfo, Font)
    SLATE_ATTRIBUTE(float, MinDesiredWidth)
    SLATE_EVENT(FOnValueChanged, OnValueChanged)
    SLATE_EVENT(FOnValueCommitted, OnValueCommitted)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs)
  {
    Style = InArgs._Style ? InArgs._Style : &FSpinBoxStyle::GetDefault();
    ValueAttribute = InArgs._Value;
    // The limits are attributes of optionals: each may come from a getter, and an unset one means
    // no limit on that side.
    MinValue = InArgs._MinValue;
    MaxValue = InArgs._MaxValue;
    MinSliderValue = InArgs._MinSliderValue;
    MaxSliderValue = InArgs._MaxSliderValue;
    Delta = InArgs._Delta;
    Font = InArgs._Font;
    MinDesiredWidth = InArgs._MinDesiredWidth;
    OnValueChanged = InArgs._OnValueChanged;
    OnValueCommitted = InArgs._OnValueCommitted;
  }

  NumericType GetValue() const { return ValueAttribute.Get(); }
  /** Replaces the value or its getter; reports nothing. */
  void SetValue(const TAttribute<NumericType>& InValue) { ValueAttribute = InValue; }
  // lowest() and not min(), because for floating-point types min() is the smallest positive number
  // and would shut out zero and negatives.
  NumericType GetMinValue() const { return MinValue.Get().Get(std::numeric_limits<NumericType>::lowest()); }
  NumericType GetMaxValue() const { return MaxValue.Get().Get(std::numeric_limits<NumericType>::max()); }
  bool IsInTextMode() const { return bTextMode; }
  bool IsDragging() const { return bDragging; }
  /** What the box shows: the typed text while typing, else the value. */
  FString GetDisplayText() const { return bTextMode ? EditText : FormatValue(ValueAttribute.Get()); }

  bool SupportsKeyboardFocus() const override { return true; }

  FReply OnMouseButtonDown(const FGeometry&, const FPointerEvent& MouseEvent) override
  {
    // In text mode a press is passed over, so it can neither start a drag nor restart the entry
    // and lose the typed text.
    if (!IsEnabled() || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || bTextMode)
    {
      return FReply::Unhandled();
    }
    bPressed = true;
    bDragging = false;
    // Each press measures its own movement and starts from the value as it is now.
    DragDistance = 0.0f;
    DragValue = static_cast<double>(ValueAttribute.Get());
    return FReply::Handled().CaptureMouse(this->AsShared());
  }

  FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
  {
    if (!bPressed || !HasMouseCapture())
    {
      return FReply::Unhandled();
    }
    const float Moved = MouseEvent.GetCursorDelta().X;
    // Distances add up whatever their direction, so moving 1 right and 1 left reaches the
    // threshold of 2 and counts as a drag, although the pointer is back where it began.
    DragDistance += std::fabs(Moved);
    if (!bDragging && DragDistance < DragThreshold)
    {
      // Movement below the threshold is swallowed and not added to DragValue later, so the value
      // does not jump when the drag begins.
      return FReply::Handled();
    }
    bDragging = true;
    const TOptional<NumericType> SliderMin = MinSliderValue.Get();
    const TOptional<NumericType> SliderMax = MaxSliderValue.Get();
    const float Width = MyGeometry.GetLocalSize().X;
    // Both slider ends must be set, and the width must be positive because it is the divisor
    // below.
    if (SliderMin.IsSet() && SliderMax.IsSet() && Width > 0.0f)
    {
      // With a slider range of 0 to 100 and a box 200 wide, a move of 10 adds 10 / 200 * 100 = 5.
      DragValue += Moved / Width * (static_cast<double>(SliderMax.GetValue()) - static_cast<double>(SliderMin.GetValue()));
      // Holding the running value inside the slider range makes the drag respond at once when the
      // pointer turns back after overshooting.
      DragValue = FMath::Clamp(DragValue, static_cast<double>(SliderMin.GetValue()), static_cast<double>(SliderMax.GetValue()));
    }
    else
    {
      // Without a slider range one unit of movement is worth one Delta, or 0.1 when Delta is zero.
      const double Step = Delta.Get() != NumericType(0) ? static_cast<double>(Delta.Get()) : 0.1;
      DragValue += Moved * Step;
    }
    // Only the applied value is snapped, while DragValue keeps the fraction. With a Delta of 10, a
    // start of 50 and 0.5 added per unit, nine units give 54.5, which still snaps to 50, and the
    // tenth gives 55, which snaps to 60. Snapping DragValue itself would throw away every small
    // move.
    ApplyValue(static_cast<NumericType>(Snap(DragValue)));
    return FReply::Handled();
  }

  FReply OnMouseButtonUp(const FGeometry&, const FPointerEvent& MouseEvent) override
  {
    if (!bPressed || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
    {
      return FReply::Unhandled();
    }
    // The press ends before the handler runs and the capture is released, so a call to
    // OnMouseCaptureLost finds nothing left to end.
    bPressed = false;
    if (bDragging)
    {
      bDragging = false;
      // The end of a drag is reported with the same commit type as Enter. The value is read back
      // from the attribute, so a bound owner gets its own getter's answer.
      OnValueCommitted.ExecuteIfBound(ValueAttribute.Get(), ETextCommit::OnEnter);
    }
    else
    {
      bTextMode = true;
      // The entry starts as the shown number, marked as selected, so the first character replaces
      // it and Enter alone commits it unchanged.
      bAllSelected = true;
      EditText = FormatValue(ValueAttribute.Get());
    }
    // Keyboard focus is what brings the typed characters here, and losing it later is what ends
    // the entry.
    return FReply::Handled().ReleaseMouseCapture().SetUserFocus(this->AsShared(), EFocusCause::Mouse);
  }

  void OnMouseCaptureLost() override
  {
    // A drag cut short this way reports no commit; the values it has already applied stay.
    bPressed = false;
    bDragging = false;
  }

  FReply OnKeyChar(const FGeometry&, const FCharacterEvent& InCharacterEvent) override
  {
    const TCHAR Character = InCharacterEvent.GetCharacter();
    // Control codes below the space are left out; OnKeyDown handles Backspace, Enter and Escape as
    // keys.
    if (!bTextMode || Character < TCHAR(' '))
    {
      return FReply::Unhandled();
    }
    // Typing starts over the whole text, which is selected when typing begins.
    if (bAllSelected)
    {
      EditText.Reset();
      bAllSelected = false;
    }
    EditText.AppendChar(Character);
    return FReply::Handled();
  }

  FReply OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent) override
  {
    if (!bTextMode)
    {
      return FReply::Unhandled();
    }
    const FKey Key = InKeyEvent.GetKey();
    if (Key == EKeys::BackSpace)
    {
      // While everything is selected Backspace clears the whole text, otherwise it removes the
      // last character: "125" becomes empty in the first case and "12" in the second.
      EditText = bAllSelected ? FString() : EditText.LeftChop(1);
      bAllSelected = false;
      return FReply::Handled();
    }
    if (Key == EKeys::Enter)
    {
      // CommitText leaves text mode first, so the loss of focus caused by this reply does not
      // commit again.
      CommitText(ETextCommit::OnEnter);
      return FReply::Handled().ClearUserFocus();
    }
    if (Key == EKeys::Escape)
    {
      // Leaving text mode before focus goes is what cancels the entry: OnFocusLost then skips
      // CommitText and the value stays as it was.
      bTextMode = false;
      return FReply::Handled().ClearUserFocus();
    }
    return FReply::Unhandled();
  }

  void OnFocusLost(const FFocusEvent& InFocusEvent) override
  {
    if (bTextMode)
    {
      CommitText(InFocusEvent.GetCause() == EFocusCause::Cleared ? ETextCommit::OnCleared : ETextCommit::OnUserMovedFocus);
    }
  }

protected:
  int32 OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override
  {
    const ESlateDrawEffect::Type Effect = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
    const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(),
                               IsHovered() ? &Style->HoveredBackgroundBrush : &Style->BackgroundBrush, MyClippingRect, Effect, Tint);
    const TOptional<NumericType> SliderMin = MinSliderValue.Get();
    const TOptional<NumericType> SliderMax = MaxSliderValue.Get();
    const FVector2D Size = AllottedGeometry.GetLocalSize();
    // The fill is left out while typing, and a maximum not above the minimum is refused because
    // their difference is the divisor.
    if (!bTextMode && SliderMin.IsSet() && SliderMax.IsSet() && SliderMax.GetValue() > SliderMin.GetValue())
    {
      // The value limits may be wider than the slider range, so a typed value can lie outside it;
      // the clamp then shows an empty or full bar. For a range of 0 to 200, a value of 50 in a box
      // 120 wide gives 0.25, a fill of 30 and a remainder of 90.
      const double Fraction = FMath::Clamp((static_cast<double>(ValueAttribute.Get()) - SliderMin.GetValue()) /
                                               (static_cast<double>(SliderMax.GetValue()) - SliderMin.GetValue()),
                                           0.0, 1.0);
      const float FillWidth = static_cast<float>(Size.X * Fraction);
      FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(FVector2D::ZeroVector, FVector2D(FillWidth, Size.Y)),
                                 &Style->ActiveFillBrush, MyClippingRect, Effect, Tint);
      FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1,
                                 AllottedGeometry.ToPaintGeometry(FVector2D(FillWidth, 0.0f), FVector2D(Size.X - FillWidth, Size.Y)),
                                 &Style->InactiveFillBrush, MyClippingRect, Effect, Tint);
    }
    const FMargin& Padding = Style->TextPadding;
    FSlateDrawElement::MakeText(OutDrawElements, LayerId + 2,
                                AllottedGeometry.ToPaintGeometry(FVector2D(Padding.Left, Padding.Top),
                                                                 FVector2D(FMath::Max(0.0f, Size.X - Padding.Left - Padding.Right),
                                                                           FMath::Max(0.0f, Size.Y - Padding.Top - Padding.Bottom))),
                                GetDisplayText(), Font.Get(), MyClippingRect, Effect,
                                Style->ForegroundColor.GetColor(InWidgetStyle) * Tint);
    // The text's layer is returned whether or not the fill was drawn on the one below.
    return LayerId + 2;
  }

  FVector2D ComputeDesiredSize() const override
  {
    // Before the application exists there is no font measure, so only the padding and
    // MinDesiredWidth count.
    const FVector2D TextSize = FSlateApplication::IsInitialized()
                                   ? FSlateApplication::Get().GetFontMeasureService().Measure(GetDisplayText(), Font.Get())
                                   : FVector2D::ZeroVector;
    const FMargin& Padding = Style->TextPadding;
    return FVector2D(FMath::Max(MinDesiredWidth.Get(), TextSize.X + Padding.Left + Padding.Right), TextSize.Y + Padding.Top + Padding.Bottom);
  }

private:
  // The movement, in the units of the cursor delta, at which a press stops being a click and
  // becomes a drag.
  static constexpr float DragThreshold = 2.0f;

  static FString FormatValue(NumericType InValue)
  {
    if constexpr (std::is_floating_point_v<NumericType>)
    {
      return FString::SanitizeFloat(static_cast<double>(InValue));
    }
    else
    {
      // Widening to long long matches the format whatever the width of NumericType.
      return FString::Printf(u"%lld", static_cast<long long>(InValue));
    }
  }

  double Snap(double InValue) const
  {
    const double Step = static_cast<double>(Delta.Get());
    // Rounds to the nearest multiple of the step: with 0.25, 0.6 becomes round(2.4) * 0.25 = 0.5.
    // Dragging alone uses this; typed numbers are clamped but not snapped.
    return Step != 0.0 ? std::round(InValue / Step) * Step : InValue;
  }

  NumericType Clamp(NumericType InValue) const { return FMath::Clamp(InValue, GetMinValue(), GetMaxValue()); }

  /** Clamps the value, keeps it when the box owns it and reports it when it changed. */
  void ApplyValue(NumericType NewValue)
  {
    // Clamping comes after snapping, so a limit wins over the step: with a Delta of 3 and a
    // maximum of 10, 10.6 snaps to 12 and ends as 10.
    NewValue = Clamp(NewValue);
    // Compared after the clamp, so pushing on against a limit reports nothing more.
    if (NewValue == ValueAttribute.Get())
    {
      return;
    }
    if (!ValueAttribute.IsBound())
    {
      ValueAttribute.Set(NewValue);
    }
    OnValueChanged.ExecuteIfBound(NewValue);
  }

  void CommitText(ETextCommit::Type CommitType)
  {
    // Cleared first, so a focus change caused by either handler cannot enter here again.
    bTextMode = false;
    const FString Trimmed = EditText.TrimStartAndEnd();
    // Text that is not a number leaves the value as it was and commits nothing.
    if (!Trimmed.IsNumeric())
    {
      return;
    }
    ApplyValue(static_cast<NumericType>(FCString::Atof(*Trimmed)));
    // A valid entry is committed even when the value did not change. With a maximum of 100, typing
    // 150 into a box that owns its value stores and commits 100.
    OnValueCommitted.ExecuteIfBound(ValueAttribute.Get(), CommitType);
  }

  const FSpinBoxStyle* Style = &FSpinBoxStyle::GetDefault();
  TAttribute<NumericType> ValueAttribute;
  TAttribute<TOptional<NumericType>> MinValue;
  TAttribute<TOptional<NumericType>> MaxValue;
  TAttribute<TOptional<NumericType>> MinSliderValue;
  TAttribute<TOptional<NumericType>> MaxSliderValue;
  TAttribute<NumericType> Delta;
  TAttribute<FSlateFontInfo> Font;
  TAttribute<float> MinDesiredWidth;
  FOnValueChanged OnValueChanged;
  FOnValueCommitted OnValueCommitted;

  bool bPressed = false;
  bool bDragging = false;
  float DragDistance = 0.0f;
  // The unsnapped running value of the drag, kept as a double so that small moves add up even for
  // integer types.
  double DragValue = 0.0;
  bool bTextMode = false;
  // Stands for a selection over the whole of EditText; the first character or Backspace ends it.
  bool bAllSelected = false;
  FString EditText;
};

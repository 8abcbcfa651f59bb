// SSlider: a bar with a thumb whose place along it is a value from 0 to 1. Pressing the left button
// on the bar moves the thumb there and captures the mouse; dragging follows the pointer until the
// release. When Value is bound the slider only reports the new value through OnValueChanged; when
// it holds a value the slider keeps the new one itself.
#pragma once

#include "SlateCore.h"
#include "Styling/SlateWidgetStyles.h"

DECLARE_DELEGATE_OneParam(FOnFloatValueChanged, float);

class SSlider : public SLeafWidget
{
public:
  SLATE_BEGIN_ARGS(SSlider) : _Style(&FSliderStyle::GetDefault()), _Orientation(Orient_Horizontal), _Value(1.0f) {}
    SLATE_STYLE_ARGUMENT(FSliderStyle, Style)
    SLATE_ARGUMENT(EOrientation, Orientation)
    SLATE_ATTRIBUTE(float, Value)
    SLATE_EVENT(FOnFloatValueChanged, OnValueChanged)
    SLATE_EVENT(FSimpleDelegate, OnMouseCaptureBegin)
    SLATE_EVENT(FSimpleDelegate, OnMouseCaptureEnd)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  float GetValue() const { return ValueAttribute.Get(); }
  /** Replaces the value or its getter; reports nothing. */
  void SetValue(const TAttribute<float>& InValueAttribute) { ValueAttribute = InValueAttribute; }
  void SetStyle(const FSliderStyle* InStyle) { Style = InStyle ? InStyle : &FSliderStyle::GetDefault(); }
  bool IsDragging() const { return bDragging; }

  FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  void OnMouseCaptureLost() override;

protected:
  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;
  FVector2D ComputeDesiredSize() const override;

private:
  /** The value at a point of the bar, 0 at its start and 1 at its end. */
  float PositionToValue(const FGeometry& MyGeometry, const FVector2D& AbsolutePosition) const;
  void CommitValue(float NewValue);

  const FSliderStyle* Style = &FSliderStyle::GetDefault();
  EOrientation Orientation = Orient_Horizontal;
  TAttribute<float> ValueAttribute;
  FOnFloatValueChanged OnValueChanged;
  FSimpleDelegate OnMouseCaptureBegin;
  FSimpleDelegate OnMouseCaptureEnd;
  bool bDragging = false;
};

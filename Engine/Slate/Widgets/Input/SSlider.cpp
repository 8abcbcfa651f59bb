/*
 * Maps pointer positions to a value and draws the thumb back at the matching place. A press, and
 * each move that changes the value, passes through PositionToValue and then CommitValue. bDragging
 * spans the time from the press to the release or the loss of capture, and whichever ends it first
 * reports OnMouseCaptureEnd. PositionToValue and OnPaint must keep the same geometry, or the thumb
 * would drift from the pointer.
 */
#include "Widgets/Input/SSlider.h"

void SSlider::Construct(const FArguments& InArgs)
{
  SetStyle(InArgs._Style);
  Orientation = InArgs._Orientation;
  ValueAttribute = InArgs._Value;
  OnValueChanged = InArgs._OnValueChanged;
  OnMouseCaptureBegin = InArgs._OnMouseCaptureBegin;
  OnMouseCaptureEnd = InArgs._OnMouseCaptureEnd;
}

// The thumb's centre travels the length less one thumb, starting half a thumb in. With a width of
// 110 and a thumb of 10 the travel is 100, so a local X of 30 gives (30 - 5) / 100 = 0.25. Points
// beyond either end clamp to 0 or 1, and a slider no longer than its thumb gives 0.
float SSlider::PositionToValue(const FGeometry& MyGeometry, const FVector2D& AbsolutePosition) const
{
  const FVector2D Local = MyGeometry.AbsoluteToLocal(AbsolutePosition);
  const FVector2D Size = MyGeometry.GetLocalSize();
  const FVector2D Thumb = Style->NormalThumbImage.ImageSize;
  float Fraction = 0.0f;
  if (Orientation == Orient_Horizontal)
  {
    const float Travel = Size.X - Thumb.X;
    Fraction = Travel > 0.0f ? (Local.X - Thumb.X * 0.5f) / Travel : 0.0f;
  }
  else
  {
    // A vertical slider grows upwards.
    const float Travel = Size.Y - Thumb.Y;
    // Local Y grows downwards, hence the inversion: with a height of 110 and a thumb of 10, a
    // local Y of 30 gives 1 - 0.25 = 0.75.
    Fraction = Travel > 0.0f ? 1.0f - (Local.Y - Thumb.Y * 0.5f) / Travel : 0.0f;
  }
  return FMath::Clamp(Fraction, 0.0f, 1.0f);
}

void SSlider::CommitValue(float NewValue)
{
  // A bound getter is left in place; its owner decides whether to take the reported value.
  if (!ValueAttribute.IsBound())
  {
    ValueAttribute.Set(NewValue);
  }
  OnValueChanged.ExecuteIfBound(NewValue);
}

FReply SSlider::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
  if (!IsEnabled() || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
  {
    return FReply::Unhandled();
  }
  bDragging = true;
  // The owner hears of the start before the first value, so it can prepare for the run of changes.
  // The press reports its value even when it equals the current one.
  OnMouseCaptureBegin.ExecuteIfBound();
  CommitValue(PositionToValue(MyGeometry, MouseEvent.GetScreenSpacePosition()));
  return FReply::Handled().CaptureMouse(AsShared());
}

FReply SSlider::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
  if (!bDragging || !HasMouseCapture())
  {
    return FReply::Unhandled();
  }
  const float NewValue = PositionToValue(MyGeometry, MouseEvent.GetScreenSpacePosition());
  // Moves along the other axis or past an end often give the same value and are not reported
  // again.
  if (NewValue != ValueAttribute.Get())
  {
    CommitValue(NewValue);
  }
  return FReply::Handled();
}

FReply SSlider::OnMouseButtonUp(const FGeometry&, const FPointerEvent& MouseEvent)
{
  if (!bDragging || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
  {
    return FReply::Unhandled();
  }
  // Cleared before the handler and the release of the capture, so OnMouseCaptureLost cannot report
  // the end a second time.
  bDragging = false;
  OnMouseCaptureEnd.ExecuteIfBound();
  return FReply::Handled().ReleaseMouseCapture();
}

void SSlider::OnMouseCaptureLost()
{
  if (bDragging)
  {
    bDragging = false;
    OnMouseCaptureEnd.ExecuteIfBound();
  }
}

int32 SSlider::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                       FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
  const bool bEnabled = ShouldBeEnabled(bParentEnabled);
  const FVector2D Size = AllottedGeometry.GetLocalSize();
  // The normal thumb's size is used even when disabled, which keeps the layout the same in both
  // states and in step with PositionToValue.
  const FVector2D Thumb = Style->NormalThumbImage.ImageSize;
  // A value or getter may lie outside 0 to 1; the clamp keeps the thumb on the bar.
  const float Value = FMath::Clamp(ValueAttribute.Get(), 0.0f, 1.0f);
  const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
  const ESlateDrawEffect::Type Effect = bEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;

  FVector2D BarOffset, BarSize, ThumbOffset;
  if (Orientation == Orient_Horizontal)
  {
    BarOffset = FVector2D(Thumb.X * 0.5f, (Size.Y - Style->BarThickness) * 0.5f);
    BarSize = FVector2D(FMath::Max(0.0f, Size.X - Thumb.X), Style->BarThickness);
    // The thumb's left edge, not its centre: with a width of 110, a thumb of 10 and a value of
    // 0.25 it is 25, which puts the centre at 30, the point PositionToValue maps to 0.25.
    ThumbOffset = FVector2D(BarSize.X * Value, (Size.Y - Thumb.Y) * 0.5f);
  }
  else
  {
    BarOffset = FVector2D((Size.X - Style->BarThickness) * 0.5f, Thumb.Y * 0.5f);
    BarSize = FVector2D(Style->BarThickness, FMath::Max(0.0f, Size.Y - Thumb.Y));
    ThumbOffset = FVector2D((Size.X - Thumb.X) * 0.5f, BarSize.Y * (1.0f - Value));
  }
  FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(BarOffset, BarSize),
                             bEnabled ? &Style->NormalBarImage : &Style->DisabledBarImage, MyClippingRect, Effect, Tint);
  FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(ThumbOffset, Thumb),
                             bEnabled ? &Style->NormalThumbImage : &Style->DisabledThumbImage, MyClippingRect, Effect, Tint);
  return LayerId + 1;
}

FVector2D SSlider::ComputeDesiredSize() const
{
  const FVector2D Thumb = Style->NormalThumbImage.ImageSize;
  // The larger of the two keeps a horizontal slider tall enough for both bar and thumb.
  const float Thickness = FMath::Max(Thumb.Y, Style->BarThickness);
  return Orientation == Orient_Horizontal ? FVector2D(Thumb.X * 4.0f, Thickness) : FVector2D(Thickness, Thumb.X * 4.0f);
}

// SProgressBar: a bar filled from the left to the given fraction; without a fraction it draws its
// marquee image moving along the bar. SetPercent may be called from a worker thread while the game
// thread waits, as the video export does: the fraction is a plain value read at the next paint.
#pragma once

#include "SlateCore.h"
#include "Styling/SlateWidgetStyles.h"

class SProgressBar : public SLeafWidget
{
public:
  SLATE_BEGIN_ARGS(SProgressBar) : _Style(&FProgressBarStyle::GetDefault()), _Percent(), _FillColorAndOpacity(FLinearColor::White) {}
    SLATE_STYLE_ARGUMENT(FProgressBarStyle, Style)
    SLATE_ATTRIBUTE(TOptional<float>, Percent)
    SLATE_ATTRIBUTE(FSlateColor, FillColorAndOpacity)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  void SetPercent(TAttribute<TOptional<float>> InPercent) { Percent = InPercent; }
  TOptional<float> GetPercent() const { return Percent.Get(); }
  void SetStyle(const FProgressBarStyle* InStyle) { Style = InStyle ? InStyle : &FProgressBarStyle::GetDefault(); }
  void SetFillColorAndOpacity(TAttribute<FSlateColor> InFillColor) { FillColorAndOpacity = InFillColor; }

protected:
  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;
  FVector2D ComputeDesiredSize() const override { return Style->MarqueeImage.ImageSize; }

private:
  const FProgressBarStyle* Style = &FProgressBarStyle::GetDefault();
  TAttribute<TOptional<float>> Percent;
  TAttribute<FSlateColor> FillColorAndOpacity;
};

// SProgressBar: a bar filled from the left to the given fraction; without a fraction it draws its
// marquee image moving along the bar. SetPercent may be called from a worker thread while the game
// thread waits, as the video export does: the fraction is a plain value read at the next paint.
// The background, fill and marquee images are the style's unless given as arguments; the fill and
// marquee lie inside the border padding (horizontal, vertical) and the fill is the whole inner
// image clipped to the fraction of its width. While the marquee shows, the bar's active timer
// moves it at the refresh rate (seconds between steps).
#pragma once

#include "SlateCore.h"
#include "Styling/SlateWidgetStyles.h"

class SProgressBar : public SLeafWidget
{
public:
  SLATE_BEGIN_ARGS(SProgressBar)
      : _Style(&FProgressBarStyle::GetDefault()), _Percent(), _FillColorAndOpacity(FLinearColor::White),
        _BorderPadding(FVector2D::ZeroVector), _BackgroundImage(nullptr), _FillImage(nullptr), _MarqueeImage(nullptr),
        _RefreshRate(2.0f)
    {
    }
    SLATE_STYLE_ARGUMENT(FProgressBarStyle, Style)
    SLATE_ATTRIBUTE(TOptional<float>, Percent)
    SLATE_ATTRIBUTE(FSlateColor, FillColorAndOpacity)
    SLATE_ATTRIBUTE(FVector2D, BorderPadding)
    SLATE_ARGUMENT(const FSlateBrush*, BackgroundImage)
    SLATE_ARGUMENT(const FSlateBrush*, FillImage)
    SLATE_ARGUMENT(const FSlateBrush*, MarqueeImage)
    SLATE_ARGUMENT(float, RefreshRate)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  void SetPercent(TAttribute<TOptional<float>> InPercent) { Percent = InPercent; }
  TOptional<float> GetPercent() const { return Percent.Get(); }
  void SetStyle(const FProgressBarStyle* InStyle) { Style = InStyle ? InStyle : &FProgressBarStyle::GetDefault(); }
  void SetFillColorAndOpacity(TAttribute<FSlateColor> InFillColor) { FillColorAndOpacity = InFillColor; }
  void SetBorderPadding(TAttribute<FVector2D> InBorderPadding) { BorderPadding = InBorderPadding; }
  void SetBackgroundImage(const FSlateBrush* InBackgroundImage) { BackgroundImage = InBackgroundImage; }
  void SetFillImage(const FSlateBrush* InFillImage) { FillImage = InFillImage; }
  void SetMarqueeImage(const FSlateBrush* InMarqueeImage) { MarqueeImage = InMarqueeImage; }

  const FSlateBrush* GetBackgroundImage() const { return BackgroundImage ? BackgroundImage : &Style->BackgroundImage; }
  const FSlateBrush* GetFillImage() const { return FillImage ? FillImage : &Style->FillImage; }
  const FSlateBrush* GetMarqueeImage() const { return MarqueeImage ? MarqueeImage : &Style->MarqueeImage; }
  float GetRefreshRate() const { return RefreshRate; }

protected:
  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;
  FVector2D ComputeDesiredSize() const override { return GetMarqueeImage()->ImageSize; }

private:
  EActiveTimerReturnType ActiveTick(double InCurrentTime, float InDeltaTime);

  const FProgressBarStyle* Style = &FProgressBarStyle::GetDefault();
  TAttribute<TOptional<float>> Percent;
  TAttribute<FSlateColor> FillColorAndOpacity;
  TAttribute<FVector2D> BorderPadding;
  const FSlateBrush* BackgroundImage = nullptr;
  const FSlateBrush* FillImage = nullptr;
  const FSlateBrush* MarqueeImage = nullptr;
  float RefreshRate = 2.0f;
  // The marquee's position, 0..1 of its image width, from the application clock.
  float MarqueeOffset = 0.0f;
};

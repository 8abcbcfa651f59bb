/*
 * Draws a background and over it either a fill clipped to the fraction or, when no fraction is
 * set, a sliding marquee. Construct copies the arguments and registers the timer that updates
 * MarqueeOffset; OnPaint just reads that offset, so the marquee advances with the timer and not
 * with each paint.
 */
#include "Widgets/Notifications/SProgressBar.h"

#include <cmath>

void SProgressBar::Construct(const FArguments& InArgs)
{
  // SetStyle replaces null by the default style, which lets the image getters dereference Style
  // unchecked.
  SetStyle(InArgs._Style);
  Percent = InArgs._Percent;
  FillColorAndOpacity = InArgs._FillColorAndOpacity;
  BorderPadding = InArgs._BorderPadding;
  BackgroundImage = InArgs._BackgroundImage;
  FillImage = InArgs._FillImage;
  MarqueeImage = InArgs._MarqueeImage;
  RefreshRate = InArgs._RefreshRate;
  // Without a running application no timer is registered, and the marquee stays at offset 0.
  if (FSlateApplication::IsInitialized())
  {
    RegisterActiveTimer(RefreshRate, FWidgetActiveTimerDelegate::CreateSP(this, &SProgressBar::ActiveTick));
  }
}

// Keeps the fractional part of the time, so 12.25 seconds gives 0.25. The subtraction is done in
// double, before narrowing, to keep the fraction precise at large times.
EActiveTimerReturnType SProgressBar::ActiveTick(double InCurrentTime, float)
{
  // The marquee crosses one image width a second on the application clock.
  MarqueeOffset = static_cast<float>(InCurrentTime - std::floor(InCurrentTime));
  return EActiveTimerReturnType::Continue;
}

int32 SProgressBar::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                            FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                            bool bParentEnabled) const
{
  const ESlateDrawEffect::Type Effect = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
  const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
  const FVector2D Size = AllottedGeometry.GetLocalSize();
  int32 RetLayerId = LayerId;

  const FSlateBrush* Background = GetBackgroundImage();
  FSlateDrawElement::MakeBox(OutDrawElements, RetLayerId++, AllottedGeometry.ToPaintGeometry(), Background, MyClippingRect, Effect,
                             Tint * Background->GetTint(InWidgetStyle));

  // The fill and the marquee lie inside the border padding.
  const FVector2D Padding = BorderPadding.Get();
  // Padding wider than the bar gives an empty inner area instead of a negative size.
  const FVector2D InnerSize(FMath::Max(0.0f, Size.X - 2.0f * Padding.X), FMath::Max(0.0f, Size.Y - 2.0f * Padding.Y));
  const FVector2D InnerTopLeft = AllottedGeometry.LocalToAbsolute(Padding);
  // Read once, so the test and the value drawn come from the same reading.
  const TOptional<float> Fraction = Percent.Get();
  if (Fraction.IsSet())
  {
    const FSlateBrush* Fill = GetFillImage();
    const float Clamped = FMath::Clamp(Fraction.GetValue(), 0.0f, 1.0f);
    const FSlateRect Shown(InnerTopLeft, InnerTopLeft + FVector2D(InnerSize.X * Clamped, InnerSize.Y));
    // The box keeps the full inner size so that the image is not squeezed: at inner width 200 and
    // fraction 0.25 it is still laid out 200 wide.
    FSlateDrawElement::MakeBox(OutDrawElements, RetLayerId++, AllottedGeometry.ToPaintGeometry(Padding, InnerSize), Fill,
                               MyClippingRect.IntersectionWith(Shown), Effect,
                               FillColorAndOpacity.Get().GetColor(InWidgetStyle) * Tint * Fill->GetTint(InWidgetStyle));
  }
  else
  {
    // The marquee image, one image width longer than the bar, slides right by its offset.
    const FSlateBrush* Marquee = GetMarqueeImage();
    const float ImageWidth = Marquee->ImageSize.X;
    const FSlateRect Inner(InnerTopLeft, InnerTopLeft + InnerSize);
    // With an image 20 wide and offset 0.25 the box starts 15 left of the inner area. The extra
    // image width keeps the right end covered at offset 0, where the box starts a full 20 to the
    // left.
    FSlateDrawElement::MakeBox(OutDrawElements, RetLayerId++,
                               AllottedGeometry.ToPaintGeometry(Padding + FVector2D(ImageWidth * MarqueeOffset - ImageWidth, 0.0f),
                                                                FVector2D(InnerSize.X + ImageWidth, InnerSize.Y)),
                               Marquee, MyClippingRect.IntersectionWith(Inner), Effect, Tint * Marquee->GetTint(InWidgetStyle));
  }
  // RetLayerId is one past the last layer used: starting from 5, the background takes 5, the fill
  // or marquee 6, and 6 is returned.
  return RetLayerId - 1;
}

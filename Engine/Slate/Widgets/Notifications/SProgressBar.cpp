#include "Widgets/Notifications/SProgressBar.h"

#include <cmath>

void SProgressBar::Construct(const FArguments& InArgs)
{
  SetStyle(InArgs._Style);
  Percent = InArgs._Percent;
  FillColorAndOpacity = InArgs._FillColorAndOpacity;
}

int32 SProgressBar::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                            FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                            bool bParentEnabled) const
{
  const ESlateDrawEffect::Type Effect = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
  const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
  const FVector2D Size = AllottedGeometry.GetLocalSize();
  FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &Style->BackgroundImage, MyClippingRect, Effect, Tint);

  const TOptional<float> Fraction = Percent.Get();
  const FLinearColor FillTint = FillColorAndOpacity.Get().GetColor(InWidgetStyle) * Tint;
  if (Fraction.IsSet())
  {
    const float Clamped = FMath::Clamp(Fraction.GetValue(), 0.0f, 1.0f);
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(FVector2D::ZeroVector, FVector2D(Size.X * Clamped, Size.Y)),
                               &Style->FillImage, MyClippingRect, Effect, FillTint);
  }
  else
  {
    // The marquee crosses the bar once a second on the application clock.
    const double Now = FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetCurrentTime() : 0.0;
    const float Width = FMath::Min(Style->MarqueeImage.ImageSize.X, Size.X);
    const float Offset = static_cast<float>(std::fmod(Now, 1.0)) * FMath::Max(0.0f, Size.X - Width);
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(FVector2D(Offset, 0.0f), FVector2D(Width, Size.Y)),
                               &Style->MarqueeImage, MyClippingRect, Effect, FillTint);
  }
  return LayerId + 1;
}

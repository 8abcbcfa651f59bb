/*
 * Draws a two-colour gradient over the widget's whole area, optionally on top of the alpha
 * background pattern. Construct stores the arguments; at each paint PaintGradientBackground draws
 * the lower layer and returns the draw effect, which OnPaint reuses for the gradient one layer
 * above.
 */
#include "SARSimpleGradient.h"

void SARSimpleGradient::Construct(const FArguments& InArgs)
{
  StartColor = InArgs._StartColor;
  EndColor = InArgs._EndColor;
  // Background flag and orientation are read once here, so later changes of a bound attribute have
  // no effect, unlike the colours.
  bHasAlphaBackground = InArgs._HasAlphaBackground.Get();
  Orientation = InArgs._Orientation.Get();
}

ESlateDrawEffect::Type PaintGradientBackground(const SWidget& Widget, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                                               FSlateWindowElementList& OutDrawElements, int32 LayerId, bool bHasAlphaBackground,
                                               bool bParentEnabled)
{
  // A disabled parent is enough to draw the strip as disabled.
  const ESlateDrawEffect::Type DrawEffects =
      bParentEnabled && Widget.IsEnabled() ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
  if (bHasAlphaBackground)
  {
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(),
                               FCoreStyle::Get().GetBrush("ColorPicker.AlphaBackground"), MyClippingRect, DrawEffects,
                               FLinearColor::White);
  }
  return DrawEffects;
}

int32 SARSimpleGradient::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                                 FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle&, bool bParentEnabled) const
{
  const ESlateDrawEffect::Type DrawEffects =
      PaintGradientBackground(*this, AllottedGeometry, MyClippingRect, OutDrawElements, LayerId, bHasAlphaBackground, bParentEnabled);

  TArray<FSlateGradientStop> Stops;
  Stops.Add(FSlateGradientStop(FVector2D(0.0f, 0.0f), StartColor.Get()));
  // The stop carries both extents, so it lies at the far end for either orientation: a 200 by 20
  // strip has stops at (0, 0) and (200, 20).
  Stops.Add(FSlateGradientStop(AllottedGeometry.GetLocalSize(), EndColor.Get()));
  // The stop colours are drawn as they are, without display gamma.
  FSlateDrawElement::MakeGradient(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(), Stops, Orientation, MyClippingRect,
                                  DrawEffects, false);
  // Reports the highest layer used, so that later content can be placed above the gradient.
  return LayerId + 1;
}

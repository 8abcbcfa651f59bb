/*
 * Paints a row of colours as one gradient over a background drawn by PaintGradientBackground.
 * Construct stores the arguments, and OnPaint turns the current colours into evenly spaced stops.
 */
#include "SARComplexGradient.h"

#include "SARSimpleGradient.h"

void SARComplexGradient::Construct(const FArguments& InArgs)
{
  GradientColors = InArgs._GradientColors;
  // Read once here, as is the orientation, so later changes to a bound value have no effect;
  // GradientColors stays an attribute.
  bHasAlphaBackground = InArgs._HasAlphaBackground.Get();
  Orientation = InArgs._Orientation.Get();
}

int32 SARComplexGradient::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle&, bool bParentEnabled) const
{
  const ESlateDrawEffect::Type DrawEffects =
      PaintGradientBackground(*this, AllottedGeometry, MyClippingRect, OutDrawElements, LayerId, bHasAlphaBackground, bParentEnabled);

  const TArray<FLinearColor> Colors = GradientColors.Get();
  const int32 NumColors = Colors.Num();
  if (NumColors == 0)
  {
    return LayerId + 1;
  }
  const FVector2D Size = AllottedGeometry.GetLocalSize();
  TArray<FSlateGradientStop> Stops;
  if (NumColors == 1)
  {
    // One colour has no spacing to divide by: it fills the strip.
    Stops.Add(FSlateGradientStop(FVector2D(0.0f, 0.0f), Colors[0]));
    Stops.Add(FSlateGradientStop(Size, Colors[0]));
  }
  else
  {
    for (int32 Index = 0; Index < NumColors; ++Index)
    {
      // Stops lie on the diagonal, so either orientation finds its coordinate in them. Three
      // colours on a 200 by 20 strip give (0, 0), (100, 10) and (200, 20).
      const float Fraction = static_cast<float>(Index) / static_cast<float>(NumColors - 1);
      Stops.Add(FSlateGradientStop(Size * Fraction, Colors[Index]));
    }
  }
  FSlateDrawElement::MakeGradient(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(), Stops, Orientation, MyClippingRect,
                                  DrawEffects, true);
  return LayerId + 1;
}

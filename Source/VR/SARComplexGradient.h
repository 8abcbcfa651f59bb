// SARComplexGradient: a strip of any number of evenly spaced colours (the hue and grey ramps of the
// slider rows). The colours are read at every paint.
#pragma once

#include "VR.h"

#include "SlateBasics.h"

class SARComplexGradient : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SARComplexGradient) : _GradientColors(TArray<FLinearColor>()), _HasAlphaBackground(false), _Orientation(Orient_Vertical) {}
    SLATE_ATTRIBUTE(TArray<FLinearColor>, GradientColors)
    SLATE_ATTRIBUTE(bool, HasAlphaBackground)
    SLATE_ATTRIBUTE(EOrientation, Orientation)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

protected:
  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;

private:
  TAttribute<TArray<FLinearColor>> GradientColors;
  bool bHasAlphaBackground = false;
  EOrientation Orientation = Orient_Vertical;
};

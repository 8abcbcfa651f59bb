// SARSimpleGradient: the two-colour strip behind a slider row, from StartColor to EndColor over the
// whole widget. The colours are read at every paint, so bound getters follow the panel's values.
#pragma once

#include "VR.h"

#include "SlateBasics.h"

class SARSimpleGradient : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SARSimpleGradient)
      : _StartColor(FLinearColor(0.0f, 0.0f, 0.0f, 1.0f)), _EndColor(FLinearColor(1.0f, 1.0f, 1.0f, 1.0f)), _HasAlphaBackground(false),
        _Orientation(Orient_Vertical)
  {
  }
    SLATE_ATTRIBUTE(FLinearColor, StartColor)
    SLATE_ATTRIBUTE(FLinearColor, EndColor)
    SLATE_ATTRIBUTE(bool, HasAlphaBackground)
    SLATE_ATTRIBUTE(EOrientation, Orientation)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

protected:
  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;

private:
  TAttribute<FLinearColor> StartColor;
  TAttribute<FLinearColor> EndColor;
  bool bHasAlphaBackground = false;
  EOrientation Orientation = Orient_Vertical;
};

/** The strips' shared paint steps: the draw effect and the optional alpha background on LayerId. */
ESlateDrawEffect::Type PaintGradientBackground(const SWidget& Widget, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                                               FSlateWindowElementList& OutDrawElements, int32 LayerId, bool bHasAlphaBackground,
                                               bool bParentEnabled);

// SSpacer: empty space of a given size.
#pragma once

#include "SlateCore.h"

// Reports its size attribute as the desired size and draws nothing, so a parent that lays out by
// desired size leaves a gap. The attribute is read at each call, so a bound size can change
// without SetSize.
class SSpacer : public SLeafWidget
{
public:
  SLATE_BEGIN_ARGS(SSpacer) : _Size(FVector2D::ZeroVector) {}
    SLATE_ATTRIBUTE(FVector2D, Size)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs) { SpacerSize = InArgs._Size; }

  FVector2D GetSize() const { return SpacerSize.Get(); }
  void SetSize(const TAttribute<FVector2D>& InSpacerSize) { SpacerSize = InSpacerSize; }

protected:
  int32 OnPaint(const FPaintArgs&, const FGeometry&, const FSlateRect&, FSlateWindowElementList&, int32 LayerId, const FWidgetStyle&,
                bool) const override
  {
    return LayerId;
  }
  FVector2D ComputeDesiredSize() const override { return SpacerSize.Get(); }

private:
  TAttribute<FVector2D> SpacerSize;
};

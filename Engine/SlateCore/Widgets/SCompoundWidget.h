// SCompoundWidget: a widget made of one child in its ChildSlot (which its Construct fills); it
// adds a tint and a foreground colour for what it contains, and paints the child one layer above
// its own. Most game widgets derive from it.
#pragma once

#include "Widgets/SWidget.h"

class SCompoundWidget : public SWidget
{
public:
  FChildren* GetChildren() override { return &ChildSlot; }
  void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

  void SetColorAndOpacity(const TAttribute<FLinearColor>& InColorAndOpacity) { ColorAndOpacity = InColorAndOpacity; }
  const FLinearColor& GetColorAndOpacity() const { return ColorAndOpacity.Get(); }
  void SetForegroundColor(const TAttribute<FSlateColor>& InForegroundColor) { ForegroundColor = InForegroundColor; }
  FSlateColor GetForegroundColor() const { return ForegroundColor.Get(); }

protected:
  SCompoundWidget() = default;

  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;
  FVector2D ComputeDesiredSize() const override;

  FSimpleSlot ChildSlot;
  TAttribute<FLinearColor> ColorAndOpacity = FLinearColor::White;
  TAttribute<FSlateColor> ForegroundColor = FSlateColor::UseForeground();
};

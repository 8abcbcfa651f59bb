// SPanel: a widget with any number of children in slots of its own kind; it paints the children it
// arranged, each clipped to its own rectangle.
#pragma once

#include "Widgets/SWidget.h"

class SPanel : public SWidget
{
protected:
  SPanel() = default;

  /** Paints every child ArrangeChildren gives (painted ones only), all on LayerId. */
  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;

  /** Paints already arranged children on LayerId; returns the highest layer used. */
  int32 PaintArrangedChildren(const FPaintArgs& Args, const FArrangedChildren& ArrangedChildren, const FSlateRect& MyClippingRect,
                              FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                              bool bParentEnabled) const;
};

/*
 * Arranges a panel's children and paints them in array order. OnPaint gathers the children and
 * PaintArrangedChildren draws them, so a subclass that has already arranged its children can call
 * the latter alone.
 */
#include "Widgets/SPanel.h"

#include "Math/MathUtility.h"

int32 SPanel::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                      FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
  FArrangedChildren ArrangedChildren(EVisibility::Visible);
  ArrangeChildren(AllottedGeometry, ArrangedChildren);
  return PaintArrangedChildren(Args, ArrangedChildren, MyClippingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
}

int32 SPanel::PaintArrangedChildren(const FPaintArgs& Args, const FArrangedChildren& ArrangedChildren, const FSlateRect& MyClippingRect,
                                    FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                                    bool bParentEnabled) const
{
  int32 MaxLayerId = LayerId;
  const FPaintArgs ChildArgs = Args.WithNewParent(this);
  for (const FArrangedWidget& Child : ArrangedChildren)
  {
    // Intersecting with the incoming rectangle keeps a child that overhangs the panel from drawing
    // outside it.
    const FSlateRect ChildClipRect = MyClippingRect.IntersectionWith(Child.Geometry.GetClippingRect());
    const int32 ChildMaxLayer = Child.Widget->Paint(ChildArgs, Child.Geometry, ChildClipRect, OutDrawElements, LayerId, InWidgetStyle,
                                                    ShouldBeEnabled(bParentEnabled));
    // Children all start on the same LayerId, and only the maximum is carried out: from LayerId 3,
    // children returning 5 and 4 give 5, and no children give 3.
    MaxLayerId = FMath::Max(MaxLayerId, ChildMaxLayer);
  }
  return MaxLayerId;
}

/*
 * Lays out and paints a single padded child. The desired size is the child's plus the slot
 * padding, and the same padding, with the slot's alignments, later places the child inside the
 * allotted geometry. Painting arranges first, then hands the child a tinted style and a clip
 * rectangle cut to its bounds.
 */
#include "Widgets/SCompoundWidget.h"

#include "Layout/LayoutUtils.h"

void SCompoundWidget::ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
  const TSharedRef<SWidget>& Child = ChildSlot.GetWidget();
  const EVisibility ChildVisibility = Child->GetVisibility();
  // A refused child leaves the array empty, which OnPaint tests before it reads element 0.
  if (!ArrangedChildren.Accepts(ChildVisibility))
  {
    return;
  }
  const FMargin Padding = ChildSlot.SlotPadding.Get();
  const FVector2D ChildDesired = Child->GetDesiredSize();
  const AlignmentArrangeResult X = AlignChildHorizontally(AllottedGeometry.Size.X, ChildDesired.X, Padding, ChildSlot.HAlignment);
  const AlignmentArrangeResult Y = AlignChildVertically(AllottedGeometry.Size.Y, ChildDesired.Y, Padding, ChildSlot.VAlignment);
  ArrangedChildren.AddWidget(ChildVisibility, AllottedGeometry.MakeChild(Child, FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size)));
}

FVector2D SCompoundWidget::ComputeDesiredSize() const
{
  const TSharedRef<SWidget>& Child = ChildSlot.GetWidget();
  // A collapsed child takes no room, not even its padding; a hidden one still counts in full.
  if (Child->GetVisibility() == EVisibility::Collapsed)
  {
    return FVector2D::ZeroVector;
  }
  return Child->GetDesiredSize() + ChildSlot.SlotPadding.Get().GetDesiredSize();
}

int32 SCompoundWidget::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                               FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                               bool bParentEnabled) const
{
  FArrangedChildren ArrangedChildren(EVisibility::Visible);
  ArrangeChildren(AllottedGeometry, ArrangedChildren);
  if (ArrangedChildren.Num() == 0)
  {
    return LayerId;
  }
  FWidgetStyle CompoundedWidgetStyle = InWidgetStyle;
  // Blends into a local copy, so the tint reaches the child without altering the caller's style.
  CompoundedWidgetStyle.BlendColorAndOpacityTint(ColorAndOpacity.Get()).SetForegroundColor(ForegroundColor.Get());
  const FArrangedWidget& Child = ArrangedChildren[0];
  // With LayerId 4 the child paints from 5, and the layer it returns becomes this widget's result.
  return Child.Widget->Paint(Args.WithNewParent(this), Child.Geometry, MyClippingRect.IntersectionWith(Child.Geometry.GetClippingRect()),
                             OutDrawElements, LayerId + 1, CompoundedWidgetStyle, ShouldBeEnabled(bParentEnabled));
}

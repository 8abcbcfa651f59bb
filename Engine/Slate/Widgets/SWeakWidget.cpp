/*
 * Passes layout, painting and size through to one child that is held weakly. Each use first asks
 * whether the child still lives, and without one the widget arranges nothing, paints nothing and
 * wants no room.
 */
#include "Widgets/SWeakWidget.h"

void SWeakWidget::Construct(const FArguments& InArgs)
{
  WeakChild.AttachWidget(InArgs._PossiblyNullContent);
}

TWeakPtr<SWidget> SWeakWidget::GetChildWidget() const
{
  return ChildWidgetIsValid() ? TWeakPtr<SWidget>(WeakChild.GetWidget()) : TWeakPtr<SWidget>();
}

void SWeakWidget::ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
  if (!ChildWidgetIsValid())
  {
    return;
  }
  // The shared reference keeps the child alive while it is being arranged.
  const TSharedRef<SWidget> Child = WeakChild.GetWidget();
  ArrangedChildren.AddWidget(Child->GetVisibility(), AllottedGeometry.MakeChild(Child, FVector2D::ZeroVector, AllottedGeometry.Size));
}

int32 SWeakWidget::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                           FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
  FArrangedChildren ArrangedChildren(EVisibility::Visible);
  ArrangeChildren(AllottedGeometry, ArrangedChildren);
  // Empty when the child is gone or its visibility is filtered out.
  if (ArrangedChildren.Num() == 0)
  {
    return LayerId;
  }
  const FArrangedWidget& Child = ArrangedChildren[0];
  // The child paints on the same LayerId, since this widget draws nothing of its own beneath it.
  return Child.Widget->Paint(Args.WithNewParent(this), Child.Geometry, MyClippingRect.IntersectionWith(Child.Geometry.GetClippingRect()),
                             OutDrawElements, LayerId, InWidgetStyle, ShouldBeEnabled(bParentEnabled));
}

FVector2D SWeakWidget::ComputeDesiredSize() const
{
  return ChildWidgetIsValid() ? WeakChild.GetWidget()->GetDesiredSize() : FVector2D::ZeroVector;
}

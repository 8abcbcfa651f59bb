// Out-of-line parts of the layout types that need the complete SWidget.
#include "Layout/ArrangedChildren.h"
#include "Layout/ArrangedWidget.h"
#include "Layout/Children.h"
#include "Layout/Geometry.h"
#include "Widgets/SWidget.h"

FArrangedWidget FGeometry::MakeChild(const TSharedRef<SWidget>& ChildWidget, const FVector2D& ChildOffset, const FVector2D& ChildSize) const
{
  return FArrangedWidget(ChildWidget, MakeChild(ChildOffset, ChildSize));
}

void FArrangedChildren::AddWidget(const FArrangedWidget& InWidgetGeometry)
{
  // The child's current visibility is read once here and handed to the two-argument overload,
  // which does the filtering, so a collapsed child is dropped under every filter.
  AddWidget(InWidgetGeometry.Widget->GetVisibility(), InWidgetGeometry);
}

int32 FWidgetPath::FindIndexOf(const SWidget* Widget) const
{
  for (int32 Index = 0; Index < Widgets.Num(); ++Index)
  {
    // Compares identity, not content. A null Widget matches no entry, since each holds a shared
    // reference, and gives INDEX_NONE.
    if (Widgets[Index].Widget.Get() == Widget)
    {
      return Index;
    }
  }
  return INDEX_NONE;
}

TSharedRef<SWidget> FNoChildren::GetChildAt(int32)
{
  checkf(false, "a widget without children has no child to give");
  return SNullWidget::NullWidget;
}

TSharedRef<const SWidget> FNoChildren::GetChildAt(int32) const
{
  checkf(false, "a widget without children has no child to give");
  return SNullWidget::NullWidget;
}

TSharedPtr<SWidget> FSlotBase::DetachWidget()
{
  // The null widget stands for an empty slot, so it is reported as a null pointer rather than
  // handed out as a child.
  if (Widget == SNullWidget::NullWidget)
  {
    return TSharedPtr<SWidget>();
  }
  // Keeps the child alive while the slot's own reference is overwritten on the next line.
  TSharedPtr<SWidget> Detached = Widget;
  Widget = SNullWidget::NullWidget;
  return Detached;
}

TSharedRef<SWidget> FWeakChild::GetChildAt(int32 Index)
{
  check(Index == 0);
  return GetWidget();
}

TSharedRef<const SWidget> FWeakChild::GetChildAt(int32 Index) const
{
  check(Index == 0);
  return GetWidget();
}

TSharedRef<SWidget> FWeakChild::GetWidget() const
{
  // Pinning once keeps the widget alive between the validity test and the conversion; an expired
  // child yields the null widget.
  const TSharedPtr<SWidget> Pinned = Widget.Pin();
  return Pinned.IsValid() ? Pinned.ToSharedRef() : SNullWidget::NullWidget;
}

/*
 * Lays out and paints a stack of children that share one area. The order of Children stands for
 * the stacking, so the functions that add slots keep the array ascending by ZOrder, and painting
 * and removal rely on that. OnPaint first calls ArrangeChildren and then paints what it yields, in
 * the same order. ComputeDesiredSize needs no geometry: it works from the sizes the children
 * themselves ask for.
 */
#include "Widgets/SOverlay.h"

void SOverlay::Construct(const FArguments& InArgs)
{
  int32 ZOrder = 0;
  for (FOverlaySlot* Slot : InArgs.Slots.Release())
  {
    // Declared slots are numbered 0, 1, 2 and so on in order of declaration, replacing a ZOrder
    // set on the slot before, so the array starts out sorted.
    Slot->ZOrder = ZOrder++;
    Children.Add(Slot);
  }
}

SOverlay::FOverlaySlot& SOverlay::AddSlot(int32 ZOrder)
{
  FOverlaySlot* NewSlot = new FOverlaySlot();
  if (ZOrder == INDEX_NONE)
  {
    // The last slot holds the highest ZOrder because the array is sorted: with 0, 1 and 5 present
    // the new slot gets 6, and in an empty overlay it gets 0.
    NewSlot->ZOrder = Children.Num() > 0 ? Children[Children.Num() - 1].ZOrder + 1 : 0;
    Children.Add(NewSlot);
    return *NewSlot;
  }
  NewSlot->ZOrder = ZOrder;
  int32 InsertIndex = Children.Num();
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    // The comparison is strict so that a new slot lands after its equals: adding 1 to 0, 1, 1, 2
    // inserts at index 3. If no slot is higher, InsertIndex stays at the end.
    if (Children[Index].ZOrder > ZOrder)
    {
      InsertIndex = Index;
      break;
    }
  }
  Children.Insert(NewSlot, InsertIndex);
  return *NewSlot;
}

void SOverlay::RemoveSlot(int32 ZOrder)
{
  if (Children.Num() == 0)
  {
    return;
  }
  if (ZOrder == INDEX_NONE)
  {
    Children.RemoveAt(Children.Num() - 1);
    return;
  }
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    if (Children[Index].ZOrder == ZOrder)
    {
      Children.RemoveAt(Index);
      return;
    }
  }
}

bool SOverlay::RemoveSlot(const TSharedRef<SWidget>& Widget)
{
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    if (Children[Index].GetWidget() == Widget)
    {
      Children.RemoveAt(Index);
      return true;
    }
  }
  return false;
}

void SOverlay::ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    const FOverlaySlot& Slot = Children[Index];
    const EVisibility ChildVisibility = Slot.GetWidget()->GetVisibility();
    // The filter belongs to the caller's list; a child it turns down gets no geometry.
    if (!ArrangedChildren.Accepts(ChildVisibility))
    {
      continue;
    }
    const FMargin Padding = Slot.SlotPadding.Get();
    const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();
    // Each axis is aligned on its own against the whole area, so siblings do not affect one
    // another's place.
    const AlignmentArrangeResult X = AlignChildHorizontally(AllottedGeometry.Size.X, Desired.X, Padding, Slot.HAlignment);
    const AlignmentArrangeResult Y = AlignChildVertically(AllottedGeometry.Size.Y, Desired.Y, Padding, Slot.VAlignment);
    ArrangedChildren.AddWidget(ChildVisibility,
                               AllottedGeometry.MakeChild(Slot.GetWidget(), FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size)));
  }
}

int32 SOverlay::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                        FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
  FArrangedChildren ArrangedChildren(EVisibility::Visible);
  ArrangeChildren(AllottedGeometry, ArrangedChildren);
  // Each child goes above everything painted before it.
  int32 MaxLayerId = LayerId;
  const FPaintArgs ChildArgs = Args.WithNewParent(this);
  for (const FArrangedWidget& Child : ArrangedChildren)
  {
    const FSlateRect ChildClipRect = MyClippingRect.IntersectionWith(Child.Geometry.GetClippingRect());
    // Starting one layer above the highest used so far keeps siblings apart: if LayerId is 5 and
    // the first child returns 7, the second starts at 8. Without children LayerId is returned
    // unchanged.
    MaxLayerId = FMath::Max(MaxLayerId, Child.Widget->Paint(ChildArgs, Child.Geometry, ChildClipRect, OutDrawElements, MaxLayerId + 1,
                                                            InWidgetStyle, ShouldBeEnabled(bParentEnabled)));
  }
  return MaxLayerId;
}

FVector2D SOverlay::ComputeDesiredSize() const
{
  FVector2D MaxSize = FVector2D::ZeroVector;
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    const FOverlaySlot& Slot = Children[Index];
    // A hidden child still reserves its room; a collapsed one does not.
    if (Slot.GetWidget()->GetVisibility() != EVisibility::Collapsed)
    {
      const FVector2D ChildSize = Slot.GetWidget()->GetDesiredSize() + Slot.SlotPadding.Get().GetDesiredSize();
      // Width and height may come from different children: 100 by 20 and 30 by 50 give 100 by 50.
      MaxSize = FVector2D(FMath::Max(MaxSize.X, ChildSize.X), FMath::Max(MaxSize.Y, ChildSize.Y));
    }
  }
  return MaxSize;
}

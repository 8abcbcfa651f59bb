/*
 * Measures and places a single child. The size overrides act only on the desired size reported to
 * the parent; arranging works from whatever size the parent then allots.
 */
#include "Widgets/Layout/SBox.h"

void SBox::Construct(const FArguments& InArgs)
{
  WidthOverride = InArgs._WidthOverride;
  HeightOverride = InArgs._HeightOverride;
  ChildSlot.HAlign(InArgs._HAlign).VAlign(InArgs._VAlign).Padding(InArgs._Padding)[InArgs._Content.Widget];
}

FVector2D SBox::ComputeDesiredSize() const
{
  const TSharedRef<SWidget>& Child = ChildSlot.GetWidget();
  FVector2D Desired = FVector2D::ZeroVector;
  // A collapsed child takes its padding with it, but overrides still apply, so the box can reserve
  // room for content that is not shown.
  if (Child->GetVisibility() != EVisibility::Collapsed)
  {
    Desired = Child->GetDesiredSize() + ChildSlot.SlotPadding.Get().GetDesiredSize();
  }
  // An override below zero would give a negative size; the box then wants none.
  const FOptionalSize Width = WidthOverride.Get();
  const FOptionalSize Height = HeightOverride.Get();
  // An override replaces content and padding together: an 80 by 20 child with 5 of padding on each
  // side wants 90 by 30, and a width override of 50 makes that 50 by 30.
  return FVector2D(Width.IsSet() ? FMath::Max(0.0f, Width.Get()) : Desired.X, Height.IsSet() ? FMath::Max(0.0f, Height.Get()) : Desired.Y);
}

void SBox::ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
  const TSharedRef<SWidget>& Child = ChildSlot.GetWidget();
  const EVisibility ChildVisibility = Child->GetVisibility();
  if (!ArrangedChildren.Accepts(ChildVisibility))
  {
    return;
  }
  const FMargin Padding = ChildSlot.SlotPadding.Get();
  const FVector2D Desired = Child->GetDesiredSize();
  const AlignmentArrangeResult X = AlignChildHorizontally(AllottedGeometry.Size.X, Desired.X, Padding, ChildSlot.HAlignment);
  const AlignmentArrangeResult Y = AlignChildVertically(AllottedGeometry.Size.Y, Desired.Y, Padding, ChildSlot.VAlignment);
  ArrangedChildren.AddWidget(ChildVisibility, AllottedGeometry.MakeChild(Child, FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size)));
}

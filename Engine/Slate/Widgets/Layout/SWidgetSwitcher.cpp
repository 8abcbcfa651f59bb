/*
 * Holds all slots but measures and arranges just the active one. GetActiveSlot reads the index
 * attribute and checks its range at each call, so an index outside the slots gives a zero size and
 * no arranged child instead of an invalid access. The index is a position and is not tied to a
 * slot: adding or removing slots leaves it as it is, even when another slot moves into that
 * position.
 */
#include "Widgets/Layout/SWidgetSwitcher.h"

void SWidgetSwitcher::Construct(const FArguments& InArgs)
{
  WidgetIndex = InArgs._WidgetIndex;
  for (FSlot* Slot : InArgs.Slots.Release())
  {
    AllChildren.Add(Slot);
  }
}

SWidgetSwitcher::FSlot& SWidgetSwitcher::AddSlot(int32 SlotIndex)
{
  FSlot* NewSlot = new FSlot();
  // An index equal to the slot count also appends: with 3 slots, 3 adds at the end, while 1
  // inserts before the second slot.
  if (SlotIndex < 0 || SlotIndex >= AllChildren.Num())
  {
    AllChildren.Add(NewSlot);
  }
  else
  {
    AllChildren.Insert(NewSlot, SlotIndex);
  }
  return *NewSlot;
}

int32 SWidgetSwitcher::RemoveSlot(const TSharedRef<SWidget>& WidgetToRemove)
{
  const int32 Index = GetWidgetIndex(WidgetToRemove);
  if (Index != INDEX_NONE)
  {
    AllChildren.RemoveAt(Index);
  }
  return Index;
}

void SWidgetSwitcher::SetActiveWidget(const TSharedRef<SWidget>& Widget)
{
  const int32 Index = GetWidgetIndex(Widget);
  if (Index != INDEX_NONE)
  {
    // Assigning a plain value replaces a binding the attribute may have had, so the index no
    // longer follows its former source.
    WidgetIndex = Index;
  }
}

TSharedPtr<SWidget> SWidgetSwitcher::GetActiveWidget() const
{
  const FSlot* Active = GetActiveSlot();
  return Active ? TSharedPtr<SWidget>(Active->GetWidget()) : TSharedPtr<SWidget>();
}

TSharedPtr<SWidget> SWidgetSwitcher::GetWidget(int32 SlotIndex) const
{
  return SlotIndex >= 0 && SlotIndex < AllChildren.Num() ? TSharedPtr<SWidget>(AllChildren[SlotIndex].GetWidget()) : TSharedPtr<SWidget>();
}

// Compares widget identity, not content, and returns the first match.
int32 SWidgetSwitcher::GetWidgetIndex(const TSharedRef<SWidget>& Widget) const
{
  for (int32 Index = 0; Index < AllChildren.Num(); ++Index)
  {
    if (AllChildren[Index].GetWidget() == Widget)
    {
      return Index;
    }
  }
  return INDEX_NONE;
}

const SWidgetSwitcher::FSlot* SWidgetSwitcher::GetActiveSlot() const
{
  const int32 Index = WidgetIndex.Get();
  return Index >= 0 && Index < AllChildren.Num() ? &AllChildren[Index] : nullptr;
}

void SWidgetSwitcher::ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
  const FSlot* Active = GetActiveSlot();
  if (Active == nullptr)
  {
    return;
  }
  const EVisibility ChildVisibility = Active->GetWidget()->GetVisibility();
  if (!ArrangedChildren.Accepts(ChildVisibility))
  {
    return;
  }
  const FMargin Padding = Active->SlotPadding.Get();
  const FVector2D Desired = Active->GetWidget()->GetDesiredSize();
  const AlignmentArrangeResult X = AlignChildHorizontally(AllottedGeometry.Size.X, Desired.X, Padding, Active->HAlignment);
  const AlignmentArrangeResult Y = AlignChildVertically(AllottedGeometry.Size.Y, Desired.Y, Padding, Active->VAlignment);
  ArrangedChildren.AddWidget(ChildVisibility,
                             AllottedGeometry.MakeChild(Active->GetWidget(), FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size)));
}

FVector2D SWidgetSwitcher::ComputeDesiredSize() const
{
  const FSlot* Active = GetActiveSlot();
  // A collapsed active child takes no space, and its padding is dropped with it; a hidden one is
  // still measured.
  if (Active == nullptr || Active->GetWidget()->GetVisibility() == EVisibility::Collapsed)
  {
    return FVector2D::ZeroVector;
  }
  return Active->GetWidget()->GetDesiredSize() + Active->SlotPadding.Get().GetDesiredSize();
}

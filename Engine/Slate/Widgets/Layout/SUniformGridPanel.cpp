/*
 * Lays children out in equal cells whose number is worked out from the slots instead of being
 * stored. Measuring takes the largest padded child as the cell and multiplies it by the cell
 * count; arranging goes the other way and divides the allotted area by that count. Both get the
 * count from CountCells, so they agree on which columns and rows exist.
 */
#include "Widgets/Layout/SUniformGridPanel.h"

void SUniformGridPanel::Construct(const FArguments& InArgs)
{
  SlotPadding = InArgs._SlotPadding;
  MinDesiredSlotWidth = InArgs._MinDesiredSlotWidth;
  MinDesiredSlotHeight = InArgs._MinDesiredSlotHeight;
  for (FSlot* Slot : InArgs.Slots.Release())
  {
    Children.Add(Slot);
  }
}

SUniformGridPanel::FSlot& SUniformGridPanel::AddSlot(int32 Column, int32 Row)
{
  FSlot& NewSlot = Slot(Column, Row);
  Children.Add(&NewSlot);
  return NewSlot;
}

// The other slots keep their own column and row, so no child moves into the freed cell.
bool SUniformGridPanel::RemoveSlot(const TSharedRef<SWidget>& SlotWidget)
{
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    if (Children[Index].GetWidget() == SlotWidget)
    {
      Children.RemoveAt(Index);
      return true;
    }
  }
  return false;
}

FIntPoint SUniformGridPanel::CountCells() const
{
  FIntPoint Cells(0, 0);
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    const FSlot& Slot = Children[Index];
    if (Slot.GetWidget()->GetVisibility() != EVisibility::Collapsed)
    {
      // Indices start at 0, so the count is the highest index plus one: a lone child at column 2,
      // row 0 gives 3 by 1 cells, two of them empty.
      Cells.X = FMath::Max(Cells.X, Slot.Column + 1);
      Cells.Y = FMath::Max(Cells.Y, Slot.Row + 1);
    }
  }
  return Cells;
}

FVector2D SUniformGridPanel::ComputeDesiredSize() const
{
  const FVector2D PaddingSize = SlotPadding.Get().GetDesiredSize();
  // The minimums seed the maximum taken below, so they hold even when each child is smaller;
  // padding is not added to them.
  FVector2D CellSize(MinDesiredSlotWidth.Get(), MinDesiredSlotHeight.Get());
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    const FSlot& Slot = Children[Index];
    if (Slot.GetWidget()->GetVisibility() != EVisibility::Collapsed)
    {
      const FVector2D ChildSize = Slot.GetWidget()->GetDesiredSize() + PaddingSize;
      CellSize = FVector2D(FMath::Max(CellSize.X, ChildSize.X), FMath::Max(CellSize.Y, ChildSize.Y));
    }
  }
  const FIntPoint Cells = CountCells();
  return FVector2D(CellSize.X * static_cast<float>(Cells.X), CellSize.Y * static_cast<float>(Cells.Y));
}

void SUniformGridPanel::ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
  const FIntPoint Cells = CountCells();
  // Without a counted child the divisions below would be by zero.
  if (Cells.X == 0 || Cells.Y == 0)
  {
    return;
  }
  const FVector2D CellSize(AllottedGeometry.Size.X / static_cast<float>(Cells.X), AllottedGeometry.Size.Y / static_cast<float>(Cells.Y));
  const FMargin Padding = SlotPadding.Get();
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    const FSlot& Slot = Children[Index];
    const EVisibility ChildVisibility = Slot.GetWidget()->GetVisibility();
    // Cells were counted by Collapsed alone, so a child refused here for another reason still
    // keeps its cell.
    if (!ArrangedChildren.Accepts(ChildVisibility))
    {
      continue;
    }
    const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();
    const AlignmentArrangeResult X = AlignChildHorizontally(CellSize.X, Desired.X, Padding, Slot.HAlignment);
    const AlignmentArrangeResult Y = AlignChildVertically(CellSize.Y, Desired.Y, Padding, Slot.VAlignment);
    const FVector2D CellOffset(CellSize.X * static_cast<float>(Slot.Column), CellSize.Y * static_cast<float>(Slot.Row));
    ArrangedChildren.AddWidget(ChildVisibility, AllottedGeometry.MakeChild(Slot.GetWidget(), CellOffset + FVector2D(X.Offset, Y.Offset),
                                                                           FVector2D(X.Size, Y.Size)));
  }
}

/*
 * Lays out children in a grid whose column and row sizes are worked out afresh from the children
 * on each call, with nothing cached between measuring and arranging. ComputeDesiredCells is the
 * shared first step: ComputeDesiredSize adds up its results, while ArrangeChildren first passes
 * them through Distribute to hand out spare space. Both axes use the same helpers and are
 * independent of each other. Collapsed children claim no cells, but hidden ones still do.
 */
#include "Widgets/Layout/SGridPanel.h"

namespace
{
// Stops at the end of the array, so cells past it count as nothing. This lets callers pass the
// range of a slot whose collapsed child added no columns or rows.
float Sum(const TArray<float>& Values, int32 First, int32 Count)
{
  float Total = 0.0f;
  for (int32 Index = First; Index < First + Count && Index < Values.Num(); ++Index)
  {
    Total += Values[Index];
  }
  return Total;
}

/** Widens the cells First..First+Count-1 evenly until together they are at least Needed. */
void Widen(TArray<float>& Cells, int32 First, int32 Count, float Needed)
{
  // With cells of 30 and 50 and 100 needed, 20 is missing and each cell gains 10, giving 40 and
  // 60. For a single cell this amounts to taking the maximum. The whole range must exist in Cells,
  // which ComputeDesiredCells ensures by sizing the arrays first.
  const float Missing = Needed - Sum(Cells, First, Count);
  if (Missing > 0.0f)
  {
    for (int32 Index = First; Index < First + Count; ++Index)
    {
      Cells[Index] += Missing / static_cast<float>(Count);
    }
  }
}

/** The final sizes: desired, plus the extra space shared by fill coefficient. */
TArray<float> Distribute(const TArray<float>& Desired, const TArray<float>& Fill, float Allotted)
{
  TArray<float> Sizes = Desired;
  // Desired sizes of 100 and 50 with fills 1 and 3 in 230 leave 80 spare, shared as 20 and 60 to
  // give 120 and 110. When space is short nothing shrinks, and the cells run past the allotted
  // size.
  const float Extra = Allotted - Sum(Desired, 0, Desired.Num());
  const float FillTotal = Sum(Fill, 0, FMath::Min(Fill.Num(), Desired.Num()));
  if (Extra > 0.0f && FillTotal > 0.0f)
  {
    for (int32 Index = 0; Index < Sizes.Num() && Index < Fill.Num(); ++Index)
    {
      Sizes[Index] += Extra * Fill[Index] / FillTotal;
    }
  }
  return Sizes;
}
}  // namespace

void SGridPanel::Construct(const FArguments& InArgs)
{
  ColFill = InArgs._ColFill;
  RowFill = InArgs._RowFill;
  for (FSlot* Slot : InArgs.Slots.Release())
  {
    Children.Add(Slot);
  }
}

void SGridPanel::SetFill(TArray<float>& Fills, int32 Id, float Coefficient)
{
  if (Id < 0 || Coefficient < 0.0f)
  {
    return;
  }
  // Columns skipped over get 0, meaning no share: setting id 3 on an empty array gives 0, 0, 0 and
  // the coefficient.
  while (Fills.Num() <= Id)
  {
    Fills.Add(0.0f);
  }
  Fills[Id] = Coefficient;
}

SGridPanel::FSlot& SGridPanel::AddSlot(int32 Column, int32 Row)
{
  FSlot& NewSlot = Slot(Column, Row);
  Children.Add(&NewSlot);
  return NewSlot;
}

bool SGridPanel::RemoveSlot(const TSharedRef<SWidget>& SlotWidget)
{
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    // Matches the widget itself and removes only the first slot holding it. Fill coefficients
    // belong to the columns and rows, so they stay.
    if (Children[Index].GetWidget() == SlotWidget)
    {
      Children.RemoveAt(Index);
      return true;
    }
  }
  return false;
}

void SGridPanel::ComputeDesiredCells(TArray<float>& OutColumns, TArray<float>& OutRows) const
{
  // Starting from the fill counts keeps a filled column or row in the grid even when no child
  // occupies it, so it can still take up spare space.
  int32 NumColumns = ColFill.Num();
  int32 NumRows = RowFill.Num();
  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    const FSlot& Slot = Children[Index];
    if (Slot.GetWidget()->GetVisibility() != EVisibility::Collapsed)
    {
      NumColumns = FMath::Max(NumColumns, Slot.Column + Slot.ColumnSpanParam);
      NumRows = FMath::Max(NumRows, Slot.Row + Slot.RowSpanParam);
    }
  }
  OutColumns.Init(0.0f, NumColumns);
  OutRows.Init(0.0f, NumRows);
  // Single cells first, so that spanning children only add what their cells lack.
  for (const bool bSpanning : {false, true})
  {
    for (int32 Index = 0; Index < Children.Num(); ++Index)
    {
      const FSlot& Slot = Children[Index];
      if (Slot.GetWidget()->GetVisibility() == EVisibility::Collapsed)
      {
        continue;
      }
      const FVector2D Size = Slot.GetWidget()->GetDesiredSize() + Slot.SlotPadding.Get().GetDesiredSize();
      // Each axis is tested by itself: a child spanning two columns but one row sets its row
      // height in the first pass and widens its columns in the second.
      if ((Slot.ColumnSpanParam > 1) == bSpanning)
      {
        Widen(OutColumns, Slot.Column, Slot.ColumnSpanParam, Size.X);
      }
      if ((Slot.RowSpanParam > 1) == bSpanning)
      {
        Widen(OutRows, Slot.Row, Slot.RowSpanParam, Size.Y);
      }
    }
  }
}

FVector2D SGridPanel::ComputeDesiredSize() const
{
  TArray<float> Columns;
  TArray<float> Rows;
  ComputeDesiredCells(Columns, Rows);
  return FVector2D(Sum(Columns, 0, Columns.Num()), Sum(Rows, 0, Rows.Num()));
}

void SGridPanel::ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
  TArray<float> DesiredColumns;
  TArray<float> DesiredRows;
  ComputeDesiredCells(DesiredColumns, DesiredRows);
  const TArray<float> Columns = Distribute(DesiredColumns, ColFill, AllottedGeometry.Size.X);
  const TArray<float> Rows = Distribute(DesiredRows, RowFill, AllottedGeometry.Size.Y);

  for (int32 Index = 0; Index < Children.Num(); ++Index)
  {
    const FSlot& Slot = Children[Index];
    const EVisibility ChildVisibility = Slot.GetWidget()->GetVisibility();
    if (!ArrangedChildren.Accepts(ChildVisibility))
    {
      continue;
    }
    // The offset is the total of the cells before the slot: with columns of 40 and 60, a child in
    // column 1 starts at 40 and has 60 to align within.
    const FVector2D CellOffset(Sum(Columns, 0, Slot.Column), Sum(Rows, 0, Slot.Row));
    const FVector2D CellSize(Sum(Columns, Slot.Column, Slot.ColumnSpanParam), Sum(Rows, Slot.Row, Slot.RowSpanParam));
    const FMargin Padding = Slot.SlotPadding.Get();
    const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();
    const AlignmentArrangeResult X = AlignChildHorizontally(CellSize.X, Desired.X, Padding, Slot.HAlignment);
    const AlignmentArrangeResult Y = AlignChildVertically(CellSize.Y, Desired.Y, Padding, Slot.VAlignment);
    ArrangedChildren.AddWidget(ChildVisibility, AllottedGeometry.MakeChild(Slot.GetWidget(), CellOffset + FVector2D(X.Offset, Y.Offset),
                                                                           FVector2D(X.Size, Y.Size)));
  }
}

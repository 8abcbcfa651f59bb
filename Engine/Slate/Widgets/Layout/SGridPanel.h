// SGridPanel: children placed in cells of columns and rows that may span several. A column is as
// wide as its widest child (a spanning child widens its columns evenly when they are too narrow);
// space beyond the desired size goes to the columns and rows given a fill coefficient.
#pragma once

#include "SlateCore.h"

class SGridPanel : public SPanel
{
public:
  class FSlot : public TSlotBase<FSlot>, public TSupportsContentAlignmentMixin<FSlot>, public TSupportsContentPaddingMixin<FSlot>
  {
  public:
    FSlot(int32 InColumn, int32 InRow) : TSupportsContentAlignmentMixin<FSlot>(HAlign_Fill, VAlign_Fill), Column(InColumn), Row(InRow) {}

    /** At least 1. */
    FSlot& ColumnSpan(int32 InColumnSpan)
    {
      ColumnSpanParam = FMath::Max(1, InColumnSpan);
      return *this;
    }
    FSlot& RowSpan(int32 InRowSpan)
    {
      RowSpanParam = FMath::Max(1, InRowSpan);
      return *this;
    }

    int32 Column;
    int32 Row;
    int32 ColumnSpanParam = 1;
    int32 RowSpanParam = 1;
  };

  SLATE_BEGIN_ARGS(SGridPanel) {}
    SLATE_SUPPORTS_SLOT(FSlot)
    SLATE_ARGUMENT(TArray<float>, ColFill)
    SLATE_ARGUMENT(TArray<float>, RowFill)

    /** Gives the column a share of the width beyond the desired size. */
    FArguments& FillColumn(int32 ColumnId, float Coefficient)
    {
      SetFill(_ColFill, ColumnId, Coefficient);
      return Me();
    }
    FArguments& FillRow(int32 RowId, float Coefficient)
    {
      SetFill(_RowFill, RowId, Coefficient);
      return Me();
    }
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** Negative columns and rows count as 0. */
  static FSlot& Slot(int32 Column, int32 Row) { return *(new FSlot(FMath::Max(0, Column), FMath::Max(0, Row))); }
  FSlot& AddSlot(int32 Column, int32 Row);
  bool RemoveSlot(const TSharedRef<SWidget>& SlotWidget);
  void ClearChildren() { Children.Empty(); }
  void SetColumnFill(int32 ColumnId, float Coefficient) { SetFill(ColFill, ColumnId, Coefficient); }
  void SetRowFill(int32 RowId, float Coefficient) { SetFill(RowFill, RowId, Coefficient); }

  FChildren* GetChildren() override { return &Children; }
  void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

protected:
  FVector2D ComputeDesiredSize() const override;

private:
  /** Negative ids and coefficients are ignored. */
  static void SetFill(TArray<float>& Fills, int32 Id, float Coefficient);
  /** The desired widths of the columns and heights of the rows. */
  void ComputeDesiredCells(TArray<float>& OutColumns, TArray<float>& OutRows) const;

  TPanelChildren<FSlot> Children;
  TArray<float> ColFill;
  TArray<float> RowFill;
};

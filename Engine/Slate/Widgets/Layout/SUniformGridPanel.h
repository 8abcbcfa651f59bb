// SUniformGridPanel: children in a grid of equal cells, placed by column and row. Every cell is as
// large as the largest child (with the slot padding); the grid shares its area equally among the
// columns and rows it uses.
#pragma once

#include "SlateCore.h"

class SUniformGridPanel : public SPanel
{
public:
  class FSlot : public TSlotBase<FSlot>, public TSupportsContentAlignmentMixin<FSlot>
  {
  public:
    FSlot(int32 InColumn, int32 InRow) : TSupportsContentAlignmentMixin<FSlot>(HAlign_Fill, VAlign_Fill), Column(InColumn), Row(InRow) {}

    int32 Column;
    int32 Row;
  };

  SLATE_BEGIN_ARGS(SUniformGridPanel) : _SlotPadding(FMargin(0.0f)), _MinDesiredSlotWidth(0.0f), _MinDesiredSlotHeight(0.0f) {}
    SLATE_SUPPORTS_SLOT(FSlot)
    /** Space around every child inside its cell. */
    SLATE_ATTRIBUTE(FMargin, SlotPadding)
    SLATE_ATTRIBUTE(float, MinDesiredSlotWidth)
    SLATE_ATTRIBUTE(float, MinDesiredSlotHeight)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** Negative columns and rows count as 0. */
  static FSlot& Slot(int32 Column, int32 Row) { return *(new FSlot(FMath::Max(0, Column), FMath::Max(0, Row))); }
  FSlot& AddSlot(int32 Column, int32 Row);
  bool RemoveSlot(const TSharedRef<SWidget>& SlotWidget);
  void ClearChildren() { Children.Empty(); }
  void SetSlotPadding(const TAttribute<FMargin>& InSlotPadding) { SlotPadding = InSlotPadding; }
  void SetMinDesiredSlotWidth(const TAttribute<float>& InMinDesiredSlotWidth) { MinDesiredSlotWidth = InMinDesiredSlotWidth; }
  void SetMinDesiredSlotHeight(const TAttribute<float>& InMinDesiredSlotHeight) { MinDesiredSlotHeight = InMinDesiredSlotHeight; }

  FChildren* GetChildren() override { return &Children; }
  void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

protected:
  FVector2D ComputeDesiredSize() const override;

private:
  /** Columns and rows used by the children that are not collapsed. */
  FIntPoint CountCells() const;

  TPanelChildren<FSlot> Children;
  TAttribute<FMargin> SlotPadding;
  TAttribute<float> MinDesiredSlotWidth;
  TAttribute<float> MinDesiredSlotHeight;
};

// SWidgetSwitcher: several children of which only the one at WidgetIndex is shown, laid out and
// hit; an index outside the slots shows none.
#pragma once

#include "SlateCore.h"

class SWidgetSwitcher : public SPanel
{
public:
  class FSlot : public TSlotBase<FSlot>, public TSupportsContentAlignmentMixin<FSlot>, public TSupportsContentPaddingMixin<FSlot>
  {
  public:
    FSlot() : TSupportsContentAlignmentMixin<FSlot>(HAlign_Fill, VAlign_Fill) {}
  };

  SLATE_BEGIN_ARGS(SWidgetSwitcher) : _WidgetIndex(0) {}
    SLATE_SUPPORTS_SLOT(FSlot)
    SLATE_ATTRIBUTE(int32, WidgetIndex)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  static FSlot& Slot() { return *(new FSlot()); }
  /** Adds a slot at SlotIndex (INDEX_NONE: after the others). */
  FSlot& AddSlot(int32 SlotIndex = INDEX_NONE);
  /** Removes the slot holding Widget; its former index, or INDEX_NONE. */
  int32 RemoveSlot(const TSharedRef<SWidget>& WidgetToRemove);

  int32 GetActiveWidgetIndex() const { return WidgetIndex.Get(); }
  void SetActiveWidgetIndex(int32 Index) { WidgetIndex = Index; }
  /** Shows the slot holding Widget; nothing changes when no slot holds it. */
  void SetActiveWidget(const TSharedRef<SWidget>& Widget);
  /** The widget shown now, or null. */
  TSharedPtr<SWidget> GetActiveWidget() const;
  TSharedPtr<SWidget> GetWidget(int32 SlotIndex) const;
  int32 GetWidgetIndex(const TSharedRef<SWidget>& Widget) const;
  int32 GetNumWidgets() const { return AllChildren.Num(); }

  /** All slots, shown or not. */
  FChildren* GetChildren() override { return &AllChildren; }
  void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

protected:
  FVector2D ComputeDesiredSize() const override;

private:
  const FSlot* GetActiveSlot() const;

  TPanelChildren<FSlot> AllChildren;
  TAttribute<int32> WidgetIndex;
};

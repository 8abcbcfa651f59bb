// SOverlay: children stacked over one another, each aligned in the overlay's whole area. A later
// slot (a higher ZOrder) is painted over the earlier ones and gets the pointer first.
#pragma once

#include "SlateCore.h"

class SOverlay : public SPanel
{
public:
  class FOverlaySlot : public TSlotBase<FOverlaySlot>,
                       public TSupportsContentAlignmentMixin<FOverlaySlot>,
                       public TSupportsContentPaddingMixin<FOverlaySlot>
  {
  public:
    FOverlaySlot() : TSupportsContentAlignmentMixin<FOverlaySlot>(HAlign_Fill, VAlign_Fill) {}

    /** Slots are kept in ascending ZOrder; among equal ZOrders, the one added later is on top. */
    int32 ZOrder = 0;
  };

  SLATE_BEGIN_ARGS(SOverlay) {}
    SLATE_SUPPORTS_SLOT(SOverlay::FOverlaySlot)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  static FOverlaySlot& Slot() { return *(new FOverlaySlot()); }

  /** Adds a slot at ZOrder; INDEX_NONE puts it above every other slot. */
  FOverlaySlot& AddSlot(int32 ZOrder = INDEX_NONE);
  /** Removes the first slot of that ZOrder; INDEX_NONE removes the top slot. */
  void RemoveSlot(int32 ZOrder = INDEX_NONE);
  /** Removes the slot holding Widget; false when no slot holds it. */
  bool RemoveSlot(const TSharedRef<SWidget>& Widget);
  void ClearChildren() { Children.Empty(); }
  int32 GetNumWidgets() const { return Children.Num(); }

  FChildren* GetChildren() override { return &Children; }
  void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

protected:
  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;
  FVector2D ComputeDesiredSize() const override;

  TPanelChildren<FOverlaySlot> Children;
};

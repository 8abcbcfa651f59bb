// SBox: one child with padding and alignment, and optionally a fixed width and height that replace
// the content's desired size.
#pragma once

#include "SlateCore.h"

class SBox : public SPanel
{
public:
  SLATE_BEGIN_ARGS(SBox)
      : _HAlign(HAlign_Fill), _VAlign(VAlign_Fill), _Padding(FMargin(0.0f)), _Content(), _WidthOverride(FOptionalSize()),
        _HeightOverride(FOptionalSize())
  {
  }
    SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
    SLATE_ARGUMENT(EVerticalAlignment, VAlign)
    SLATE_ATTRIBUTE(FMargin, Padding)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    /** When set, the box's desired width whatever its content. */
    SLATE_ATTRIBUTE(FOptionalSize, WidthOverride)
    /** When set, the box's desired height whatever its content. */
    SLATE_ATTRIBUTE(FOptionalSize, HeightOverride)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** Replaces the content; the box releases the previous one. */
  void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot.AttachWidget(InContent); }
  TSharedRef<SWidget> GetContent() const { return ChildSlot.GetWidget(); }
  void SetHAlign(EHorizontalAlignment HAlign) { ChildSlot.HAlignment = HAlign; }
  void SetVAlign(EVerticalAlignment VAlign) { ChildSlot.VAlignment = VAlign; }
  void SetPadding(const TAttribute<FMargin>& InPadding) { ChildSlot.SlotPadding = InPadding; }
  void SetWidthOverride(const TAttribute<FOptionalSize>& InWidthOverride) { WidthOverride = InWidthOverride; }
  void SetHeightOverride(const TAttribute<FOptionalSize>& InHeightOverride) { HeightOverride = InHeightOverride; }

  FChildren* GetChildren() override { return &ChildSlot; }
  void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

protected:
  FVector2D ComputeDesiredSize() const override;

  FSimpleSlot ChildSlot;
  TAttribute<FOptionalSize> WidthOverride;
  TAttribute<FOptionalSize> HeightOverride;
};

// SScrollBox: children stacked along one axis in a viewport that shows part of them; the mouse
// wheel moves the view. Children outside the view are clipped away (neither painted nor hit). The
// style's shadow brushes mark an edge beyond which more content lies.
#pragma once

#include "SlateCore.h"

class SScrollBox : public SPanel
{
public:
  class FSlot : public TSlotBase<FSlot>, public TSupportsContentAlignmentMixin<FSlot>, public TSupportsContentPaddingMixin<FSlot>
  {
  public:
    FSlot() : TSupportsContentAlignmentMixin<FSlot>(HAlign_Fill, VAlign_Fill) {}
  };

  SLATE_BEGIN_ARGS(SScrollBox) : _Style(&FScrollBoxStyle::GetDefault()), _Orientation(Orient_Vertical) {}
    SLATE_SUPPORTS_SLOT(FSlot)
    SLATE_STYLE_ARGUMENT(FScrollBoxStyle, Style)
    SLATE_ARGUMENT(EOrientation, Orientation)
  SLATE_END_ARGS()

  /** How far one wheel notch moves the view. */
  static constexpr float WheelScrollAmount = 32.0f;

  void Construct(const FArguments& InArgs);

  static FSlot& Slot() { return *(new FSlot()); }
  FSlot& AddSlot();
  bool RemoveSlot(const TSharedRef<SWidget>& WidgetToRemove);
  void ClearChildren();

  /** How far the view is moved from the start, kept between 0 and the length that is not shown. */
  float GetScrollOffset() const;
  void SetScrollOffset(float NewScrollOffset);
  void ScrollToStart() { SetScrollOffset(0.0f); }
  void ScrollToEnd();

  FChildren* GetChildren() override { return &Children; }
  void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
  FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

protected:
  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;
  FVector2D ComputeDesiredSize() const override;

private:
  /** The length of all children along the scrolling axis. */
  float GetContentLength() const;
  /** The largest offset for a view of the given length. */
  float GetMaxOffset(float ViewLength) const;

  TPanelChildren<FSlot> Children;
  const FScrollBoxStyle* Style = &FScrollBoxStyle::GetDefault();
  EOrientation Orientation = Orient_Vertical;
  float DesiredScrollOffset = 0.0f;
  /** The view's length when it was last arranged (negative before that). */
  mutable float LastViewLength = -1.0f;
};

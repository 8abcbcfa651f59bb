// SBorder: one child over a brush that fills the whole widget, with padding and alignment for the
// child. With no border image nothing is drawn behind the child.
#pragma once

#include "SlateCore.h"

class SBorder : public SCompoundWidget
{
public:
  // With these defaults the child fills the border except for 2 units on each side, and no image
  // is drawn until one is given. ColorAndOpacity and ForegroundColor are stored in inherited
  // members, which is why the class declares no fields for them.
  SLATE_BEGIN_ARGS(SBorder)
      : _Content(), _HAlign(HAlign_Fill), _VAlign(VAlign_Fill), _Padding(FMargin(2.0f)), _BorderImage(nullptr),
        _ColorAndOpacity(FLinearColor::White), _BorderBackgroundColor(FSlateColor()), _ForegroundColor(FSlateColor::UseForeground())
  {
  }
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
    SLATE_ARGUMENT(EVerticalAlignment, VAlign)
    SLATE_ATTRIBUTE(FMargin, Padding)
    SLATE_ATTRIBUTE(const FSlateBrush*, BorderImage)
    /** Tint of the content. */
    SLATE_ATTRIBUTE(FLinearColor, ColorAndOpacity)
    /** Tint of the border image. */
    SLATE_ATTRIBUTE(FSlateColor, BorderBackgroundColor)
    SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  // Swaps only the widget; the slot's padding and alignment stay as they were set.
  void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot.AttachWidget(InContent); }
  TSharedRef<SWidget> GetContent() const { return ChildSlot.GetWidget(); }
  void ClearContent() { ChildSlot.DetachWidget(); }
  void SetBorderImage(const TAttribute<const FSlateBrush*>& InBorderImage) { BorderImage = InBorderImage; }
  // Evaluates the attribute now, so a bound image can differ from one call to the next, and the
  // result may be null.
  const FSlateBrush* GetBorderImage() const { return BorderImage.Get(); }
  void SetBorderBackgroundColor(const TAttribute<FSlateColor>& InColor) { BorderBackgroundColor = InColor; }
  // Padding is an attribute and may be bound, whereas the alignments below are plain values that
  // change only when set.
  void SetPadding(const TAttribute<FMargin>& InPadding) { ChildSlot.SlotPadding = InPadding; }
  void SetHAlign(EHorizontalAlignment HAlign) { ChildSlot.HAlignment = HAlign; }
  void SetVAlign(EVerticalAlignment VAlign) { ChildSlot.VAlignment = VAlign; }

protected:
  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;

  // Read again on each paint, so a bound image or color takes effect without a new Construct. The
  // brush is held by plain pointer and must stay alive while the border can paint it.
  TAttribute<const FSlateBrush*> BorderImage;
  TAttribute<FSlateColor> BorderBackgroundColor;
};

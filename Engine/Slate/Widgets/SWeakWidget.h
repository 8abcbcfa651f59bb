// SWeakWidget: shows a widget that something else owns; once that owner releases it, the weak
// widget shows nothing. The game viewport holds the game's overlay this way.
#pragma once

#include "SlateCore.h"

class SWeakWidget : public SWidget
{
public:
  SLATE_BEGIN_ARGS(SWeakWidget) {}
    SLATE_ARGUMENT(TSharedPtr<SWidget>, PossiblyNullContent)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  void SetContent(const TSharedRef<SWidget>& InWidget) { WeakChild.AttachWidget(InWidget); }
  /** True while the shown widget still lives. */
  bool ChildWidgetIsValid() const { return WeakChild.Num() > 0; }
  TWeakPtr<SWidget> GetChildWidget() const;

  FChildren* GetChildren() override { return &WeakChild; }
  void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

protected:
  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;
  FVector2D ComputeDesiredSize() const override;

private:
  FWeakChild WeakChild;
};

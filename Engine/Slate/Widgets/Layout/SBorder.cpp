/*
 * Stores the arguments in attributes and in the child slot, then on each paint draws the image box
 * first and leaves the child to SCompoundWidget.
 */
#include "Widgets/Layout/SBorder.h"

void SBorder::Construct(const FArguments& InArgs)
{
  BorderImage = InArgs._BorderImage;
  BorderBackgroundColor = InArgs._BorderBackgroundColor;
  ColorAndOpacity = InArgs._ColorAndOpacity;
  ForegroundColor = InArgs._ForegroundColor;
  ChildSlot.HAlign(InArgs._HAlign).VAlign(InArgs._VAlign).Padding(InArgs._Padding)[InArgs._Content.Widget];
}

int32 SBorder::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                       FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
  const bool bEnabled = ShouldBeEnabled(bParentEnabled);
  const FSlateBrush* Brush = BorderImage.Get();
  if (Brush != nullptr)
  {
    // The colors multiply channel by channel, so alphas of 1, 0.5 and 0.5 draw the image at 0.25.
    // ColorAndOpacity, the tint of the content, takes no part here.
    const FLinearColor Tint =
        Brush->GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint() * BorderBackgroundColor.Get().GetColor(InWidgetStyle);
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Brush, MyClippingRect,
                               bEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect, Tint);
  }
  // Passing bEnabled rather than bParentEnabled makes a disabled border disable its content too.
  return FMath::Max(LayerId, SCompoundWidget::OnPaint(Args, AllottedGeometry, MyClippingRect, OutDrawElements, LayerId, InWidgetStyle, bEnabled));
}

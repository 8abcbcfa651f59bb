/*
 * Reads the brush attribute anew for each measure and each paint, so both follow whatever brush it
 * yields at that moment.
 */
#include "Widgets/Images/SImage.h"

void SImage::Construct(const FArguments& InArgs)
{
  Image = InArgs._Image;
  ColorAndOpacity = InArgs._ColorAndOpacity;
}

int32 SImage::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                      FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
  const FSlateBrush* Brush = Image.Get();
  if (Brush != nullptr)
  {
    // The tints multiply channel by channel: an image alpha of 0.5 under an inherited 0.5, with an
    // opaque brush tint, draws at 0.25.
    const FLinearColor Tint =
        ColorAndOpacity.Get().GetColor(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint() * Brush->GetTint(InWidgetStyle);
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Brush, MyClippingRect,
                               ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect, Tint);
  }
  return LayerId;
}

FVector2D SImage::ComputeDesiredSize() const
{
  const FSlateBrush* Brush = Image.Get();
  return Brush != nullptr ? Brush->ImageSize : FVector2D::ZeroVector;
}

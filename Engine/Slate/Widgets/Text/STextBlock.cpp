/*
 * Resolves a text's look from its arguments and style, then measures and draws it. Painting may
 * emit two elements, the shadow first and the text over it, and returns the layer of the text.
 */
#include "Widgets/Text/STextBlock.h"

void STextBlock::Construct(const FArguments& InArgs)
{
  BoundText = InArgs._Text;
  // Copies the style, or the default one for null; the getters fall back on it for attributes left
  // unset.
  SetTextStyle(InArgs._TextStyle);
  Font = InArgs._Font;
  ColorAndOpacity = InArgs._ColorAndOpacity;
  ShadowOffset = InArgs._ShadowOffset;
  ShadowColorAndOpacity = InArgs._ShadowColorAndOpacity;
}

int32 STextBlock::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                          FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
  const FString& Text = GetText().ToString();
  if (Text.IsEmpty())
  {
    return LayerId;
  }
  const FSlateFontInfo FontInfo = GetFont();
  const ESlateDrawEffect::Type DrawEffects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
  // The shadow takes only the alpha of the inherited tint, so it fades with its parent but keeps
  // its own colour.
  const FLinearColor TintAlpha(1.0f, 1.0f, 1.0f, InWidgetStyle.GetColorAndOpacityTint().A);

  const FVector2D Shadow = GetShadowOffset();
  const FLinearColor ShadowColor = GetShadowColorAndOpacity() * TintAlpha;
  if (!Shadow.IsZero() && ShadowColor.A > 0.0f)
  {
    FSlateDrawElement::MakeText(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(Shadow, AllottedGeometry.Size), Text, FontInfo,
                                MyClippingRect, DrawEffects, ShadowColor);
    // With a shadow on layer 3 the text goes on layer 4; without one the text stays on 3.
    ++LayerId;
  }
  const FLinearColor Color = GetColorAndOpacity().GetColor(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint();
  FSlateDrawElement::MakeText(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Text, FontInfo, MyClippingRect, DrawEffects, Color);
  return LayerId;
}

FVector2D STextBlock::ComputeDesiredSize() const
{
  const FSlateFontInfo FontInfo = GetFont();
  if (FSlateApplication::IsInitialized())
  {
    return FSlateApplication::Get().GetFontMeasureService().Measure(GetText().ToString(), FontInfo);
  }
  // Stands in while no application exists, including during its shutdown.
  static const FSlateFontMeasure DefaultMeasure;
  return DefaultMeasure.Measure(GetText().ToString(), FontInfo);
}

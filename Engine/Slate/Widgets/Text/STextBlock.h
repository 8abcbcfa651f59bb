// STextBlock: one text in one font and colour. The font and colour given as arguments win over the
// text style's. It wants the size the application's font measure gives its text.
#pragma once

#include "SlateCore.h"

class STextBlock : public SLeafWidget
{
public:
  SLATE_BEGIN_ARGS(STextBlock) : _Text(), _TextStyle(&FTextBlockStyle::GetDefault()) {}
    SLATE_TEXT_ATTRIBUTE(Text)
    SLATE_STYLE_ARGUMENT(FTextBlockStyle, TextStyle)
    SLATE_ATTRIBUTE(FSlateFontInfo, Font)
    SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
    SLATE_ATTRIBUTE(FVector2D, ShadowOffset)
    SLATE_ATTRIBUTE(FLinearColor, ShadowColorAndOpacity)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** The text shown now (a bound getter is called). */
  const FText& GetText() const { return BoundText.Get(); }
  void SetText(const TAttribute<FText>& InText) { BoundText = InText; }
  void SetText(const FText& InText) { BoundText = InText; }
  void SetText(const FString& InText) { BoundText = FText::FromString(InText); }

  void SetFont(const TAttribute<FSlateFontInfo>& InFont) { Font = InFont; }
  void SetColorAndOpacity(const TAttribute<FSlateColor>& InColorAndOpacity) { ColorAndOpacity = InColorAndOpacity; }
  void SetTextStyle(const FTextBlockStyle* InTextStyle) { TextStyle = InTextStyle ? *InTextStyle : FTextBlockStyle::GetDefault(); }

  FSlateFontInfo GetFont() const { return Font.IsSet() ? Font.Get() : TextStyle.Font; }
  FSlateColor GetColorAndOpacity() const { return ColorAndOpacity.IsSet() ? ColorAndOpacity.Get() : TextStyle.ColorAndOpacity; }
  FVector2D GetShadowOffset() const { return ShadowOffset.IsSet() ? ShadowOffset.Get() : TextStyle.ShadowOffset; }
  FLinearColor GetShadowColorAndOpacity() const
  {
    return ShadowColorAndOpacity.IsSet() ? ShadowColorAndOpacity.Get() : TextStyle.ShadowColorAndOpacity;
  }

protected:
  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;
  FVector2D ComputeDesiredSize() const override;

private:
  TAttribute<FText> BoundText;
  /** A copy: the text block does not depend on the lifetime of the style it was given. */
  FTextBlockStyle TextStyle;
  TAttribute<FSlateFontInfo> Font;
  TAttribute<FSlateColor> ColorAndOpacity;
  TAttribute<FVector2D> ShadowOffset;
  TAttribute<FLinearColor> ShadowColorAndOpacity;
};

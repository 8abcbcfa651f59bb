// SImage: draws one brush over its whole area; it wants the brush's image size. With no brush it
// draws nothing and wants no space.
#pragma once

#include "SlateCore.h"

class SImage : public SLeafWidget
{
public:
  SLATE_BEGIN_ARGS(SImage) : _Image(nullptr), _ColorAndOpacity(FSlateColor()) {}
    /** The brush must outlive the image (it is held by pointer). */
    SLATE_ATTRIBUTE(const FSlateBrush*, Image)
    SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  void SetImage(const TAttribute<const FSlateBrush*>& InImage) { Image = InImage; }
  const FSlateBrush* GetImage() const { return Image.Get(); }
  void SetColorAndOpacity(const TAttribute<FSlateColor>& InColorAndOpacity) { ColorAndOpacity = InColorAndOpacity; }
  void SetColorAndOpacity(const FLinearColor& InColorAndOpacity) { ColorAndOpacity = FSlateColor(InColorAndOpacity); }

protected:
  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;
  FVector2D ComputeDesiredSize() const override;

  TAttribute<const FSlateBrush*> Image;
  TAttribute<FSlateColor> ColorAndOpacity;
};

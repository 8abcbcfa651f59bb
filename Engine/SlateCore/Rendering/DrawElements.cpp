/*
 * Turns paint requests into draw elements appended to a window's element list. Each Make function
 * goes through Add, directly or by way of another overload, which fills the fields shared by all
 * element types; the Make function then sets those its type needs. Elements stay in call order,
 * each with its own layer number, and GetMaxLayer scans them for the highest one.
 */
#include "Rendering/DrawElements.h"

#include <utility>

FSlateDrawElement& FSlateDrawElement::Add(FSlateWindowElementList& ElementList, EElementType InType, int32 InLayer,
                                          const FPaintGeometry& PaintGeometry, const FSlateRect& InClippingRect,
                                          ESlateDrawEffect::Type InDrawEffects, const FLinearColor& InTint)
{
  TArray<FSlateDrawElement>& Elements = ElementList.GetDrawElements();
  // AddDefaulted gives the index of the new element. The reference taken from it points into the
  // array, so callers must finish with it before anything else is appended, as growth can move the
  // elements.
  FSlateDrawElement& Element = Elements[Elements.AddDefaulted()];
  Element.ElementType = InType;
  Element.Layer = InLayer;
  Element.Position = PaintGeometry.DrawPosition;
  Element.Size = PaintGeometry.DrawSize;
  Element.ClippingRect = InClippingRect;
  Element.DrawEffects = InDrawEffects;
  Element.Tint = InTint;
  return Element;
}

void FSlateDrawElement::MakeBox(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry,
                                const FSlateBrush* InBrush, const FSlateRect& InClippingRect, ESlateDrawEffect::Type InDrawEffects,
                                const FLinearColor& InTint)
{
  // Tested before Add, so a missing brush or one that draws nothing leaves no blank element in the
  // list.
  if (InBrush == nullptr || InBrush->DrawAs == ESlateBrushDrawType::NoDrawType)
  {
    return;
  }
  FSlateDrawElement& Element = Add(ElementList, ET_Box, InLayer, PaintGeometry, InClippingRect, InDrawEffects, InTint);
  // The element takes the brush's value and also records the address it came from; the pointer
  // does not keep that brush alive.
  Element.Brush = *InBrush;
  Element.BrushSource = InBrush;
}

void FSlateDrawElement::MakeText(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry,
                                 const FString& InText, const FSlateFontInfo& InFontInfo, const FSlateRect& InClippingRect,
                                 ESlateDrawEffect::Type InDrawEffects, const FLinearColor& InTint)
{
  FSlateDrawElement& Element = Add(ElementList, ET_Text, InLayer, PaintGeometry, InClippingRect, InDrawEffects, InTint);
  Element.Text = InText;
  Element.Font = InFontInfo;
}

void FSlateDrawElement::MakeText(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry,
                                 const FText& InText, const FSlateFontInfo& InFontInfo, const FSlateRect& InClippingRect,
                                 ESlateDrawEffect::Type InDrawEffects, const FLinearColor& InTint)
{
  // The text is resolved to a string at this call, and the string overload adds the single
  // element.
  MakeText(ElementList, InLayer, PaintGeometry, InText.ToString(), InFontInfo, InClippingRect, InDrawEffects, InTint);
}

void FSlateDrawElement::MakeGradient(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry,
                                     TArray<FSlateGradientStop> InGradientStops, EOrientation InGradientType,
                                     const FSlateRect& InClippingRect, ESlateDrawEffect::Type InDrawEffects, bool bInGammaCorrect)
{
  // Gradients take no tint from the caller, so white is passed; the colours come from the stops.
  FSlateDrawElement& Element = Add(ElementList, ET_Gradient, InLayer, PaintGeometry, InClippingRect, InDrawEffects, FLinearColor::White);
  // The stops arrived by value, so this array can be moved from without touching the caller's.
  Element.GradientStops = std::move(InGradientStops);
  Element.GradientType = InGradientType;
  Element.bGammaCorrect = bInGammaCorrect;
}

void FSlateDrawElement::MakeLines(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry,
                                  const TArray<FVector2D>& InPoints, const FSlateRect& InClippingRect, ESlateDrawEffect::Type InDrawEffects,
                                  const FLinearColor& InTint, bool bInAntialias, float InThickness)
{
  FSlateDrawElement& Element = Add(ElementList, ET_Line, InLayer, PaintGeometry, InClippingRect, InDrawEffects, InTint);
  Element.Points = InPoints;
  Element.bAntialias = bInAntialias;
  Element.Thickness = InThickness;
}

int32 FSlateWindowElementList::GetMaxLayer() const
{
  // Starts below layer 0, so an empty list gives -1 and adding one to the result gives layer 0.
  // With layers 0, 3 and 2 the result is 3, whatever their order.
  int32 MaxLayer = -1;
  for (const FSlateDrawElement& Element : DrawElements)
  {
    MaxLayer = Element.GetLayer() > MaxLayer ? Element.GetLayer() : MaxLayer;
  }
  return MaxLayer;
}

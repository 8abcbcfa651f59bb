// What painting produces: a list of draw elements (boxes, texts, gradients, lines) per window, each
// on a layer (higher layers are drawn over lower ones), clipped to a rectangle and tinted. Tests read
// the list; the renderer draws it.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "Fonts/SlateFontInfo.h"
#include "Internationalization/Text.h"
#include "Layout/Geometry.h"
#include "Layout/SlateRect.h"
#include "Math/Color.h"
#include "Styling/SlateBrush.h"
#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"

class SWindow;
class FSlateWindowElementList;

namespace ESlateDrawEffect
{
enum Type : uint8
{
  None = 0,
  /** Drawn as disabled: the widget or one of its parents is not enabled. */
  DisabledEffect = 1 << 0,
};
}

struct FSlateGradientStop
{
  FSlateGradientStop(const FVector2D& InPosition, const FLinearColor& InColor) : Position(InPosition), Color(InColor) {}

  /** Position within the element, in local units. */
  FVector2D Position;
  FLinearColor Color;
};

class FSlateDrawElement
{
public:
  enum EElementType : uint8
  {
    ET_Box,
    ET_Text,
    ET_Gradient,
    ET_Line,
  };

  /** A brush over the rectangle; nothing for a null brush or one that draws nothing. */
  static void MakeBox(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush,
                      const FSlateRect& InClippingRect, ESlateDrawEffect::Type InDrawEffects = ESlateDrawEffect::None,
                      const FLinearColor& InTint = FLinearColor::White);

  static void MakeText(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FString& InText,
                       const FSlateFontInfo& InFontInfo, const FSlateRect& InClippingRect,
                       ESlateDrawEffect::Type InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White);
  static void MakeText(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FText& InText,
                       const FSlateFontInfo& InFontInfo, const FSlateRect& InClippingRect,
                       ESlateDrawEffect::Type InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White);

  /** Colours interpolated between stops along one axis; bGammaCorrect draws the stops through display gamma. */
  static void MakeGradient(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry,
                           TArray<FSlateGradientStop> InGradientStops, EOrientation InGradientType, const FSlateRect& InClippingRect,
                           ESlateDrawEffect::Type InDrawEffects = ESlateDrawEffect::None, bool bGammaCorrect = true);

  /** A polyline through points given in local units of the geometry. */
  static void MakeLines(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const TArray<FVector2D>& Points,
                        const FSlateRect& InClippingRect, ESlateDrawEffect::Type InDrawEffects = ESlateDrawEffect::None,
                        const FLinearColor& InTint = FLinearColor::White, bool bAntialias = true, float Thickness = 1.0f);

  EElementType GetElementType() const { return ElementType; }
  int32 GetLayer() const { return Layer; }
  const FVector2D& GetPosition() const { return Position; }
  const FVector2D& GetSize() const { return Size; }
  FSlateRect GetRect() const { return FSlateRect::FromPointAndExtent(Position, Size); }
  const FSlateRect& GetClippingRect() const { return ClippingRect; }
  ESlateDrawEffect::Type GetDrawEffects() const { return DrawEffects; }
  const FLinearColor& GetTint() const { return Tint; }

  /** Box: a copy of the brush as it was when painted, and the address it was painted from (for identity only). */
  const FSlateBrush& GetBrush() const { return Brush; }
  const FSlateBrush* GetBrushSource() const { return BrushSource; }
  /** Text. */
  const FString& GetText() const { return Text; }
  const FSlateFontInfo& GetFont() const { return Font; }
  /** Gradient. */
  const TArray<FSlateGradientStop>& GetGradientStops() const { return GradientStops; }
  EOrientation GetGradientType() const { return GradientType; }
  bool IsGammaCorrected() const { return bGammaCorrect; }
  /** Lines, in local units of the element. */
  const TArray<FVector2D>& GetPoints() const { return Points; }
  float GetThickness() const { return Thickness; }
  bool IsAntialiased() const { return bAntialias; }

private:
  static FSlateDrawElement& Add(FSlateWindowElementList& ElementList, EElementType InType, int32 InLayer, const FPaintGeometry& PaintGeometry,
                                const FSlateRect& InClippingRect, ESlateDrawEffect::Type InDrawEffects, const FLinearColor& InTint);

  EElementType ElementType = ET_Box;
  int32 Layer = 0;
  FVector2D Position;
  FVector2D Size;
  FSlateRect ClippingRect;
  ESlateDrawEffect::Type DrawEffects = ESlateDrawEffect::None;
  FLinearColor Tint = FLinearColor::White;
  FSlateBrush Brush;
  const FSlateBrush* BrushSource = nullptr;
  FString Text;
  FSlateFontInfo Font;
  TArray<FSlateGradientStop> GradientStops;
  EOrientation GradientType = Orient_Vertical;
  bool bGammaCorrect = true;
  TArray<FVector2D> Points;
  float Thickness = 1.0f;
  bool bAntialias = true;
};

class FSlateWindowElementList
{
public:
  explicit FSlateWindowElementList(const TSharedPtr<SWindow>& InPaintWindow = nullptr) : PaintWindow(InPaintWindow) {}

  TSharedPtr<SWindow> GetWindow() const { return PaintWindow.Pin(); }
  const TArray<FSlateDrawElement>& GetDrawElements() const { return DrawElements; }
  TArray<FSlateDrawElement>& GetDrawElements() { return DrawElements; }
  /** The highest layer any element is on; -1 when the list is empty. */
  int32 GetMaxLayer() const;
  void Reset() { DrawElements.Reset(); }

private:
  TWeakPtr<SWindow> PaintWindow;
  TArray<FSlateDrawElement> DrawElements;
};

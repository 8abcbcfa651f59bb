// SCircularThrobber: pieces on a circle, one of them lit after the other once a Period on the
// application clock; it shows that work goes on without telling how far it is.
#pragma once

#include "SlateCore.h"

class SCircularThrobber : public SLeafWidget
{
public:
  SLATE_BEGIN_ARGS(SCircularThrobber) : _PieceImage(nullptr), _NumPieces(6), _Period(0.75f), _Radius(16.0f) {}
    SLATE_ARGUMENT(const FSlateBrush*, PieceImage)
    SLATE_ARGUMENT(int32, NumPieces)
    SLATE_ARGUMENT(float, Period)
    SLATE_ARGUMENT(float, Radius)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** The piece lit at this time. */
  int32 GetLitPiece(double CurrentTime) const;
  int32 GetNumPieces() const { return NumPieces; }

protected:
  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;
  FVector2D ComputeDesiredSize() const override { return FVector2D(Radius * 2.0f, Radius * 2.0f); }

private:
  const FSlateBrush* PieceImage = nullptr;
  FSlateBrush DefaultPiece;
  int32 NumPieces = 6;
  float Period = 0.75f;
  float Radius = 16.0f;
};

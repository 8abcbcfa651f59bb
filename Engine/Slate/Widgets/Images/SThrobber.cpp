/*
 * Derives the lit piece from the clock alone, so painting stores nothing, and throbbers with equal
 * period and piece count stay in step. Construct puts the inputs in range, because the later code
 * divides by them unchecked.
 */
#include "Widgets/Images/SThrobber.h"

#include <cmath>

void SCircularThrobber::Construct(const FArguments& InArgs)
{
  DefaultPiece.ImageSize = FVector2D(4.0f, 4.0f);
  // The pointer may refer to this widget's own member; a caller's brush must outlive the throbber.
  PieceImage = InArgs._PieceImage ? InArgs._PieceImage : &DefaultPiece;
  // At least one piece and a period above zero keep the lit piece defined.
  NumPieces = FMath::Max(1, InArgs._NumPieces);
  Period = InArgs._Period > 0.0f ? InArgs._Period : 0.75f;
  Radius = FMath::Max(0.0f, InArgs._Radius);
}

int32 SCircularThrobber::GetLitPiece(double CurrentTime) const
{
  // With 6 pieces and a period of 0.75, time 1.125 leaves 0.375, a phase of 0.5, and piece 3 is
  // lit. A negative time clamps to piece 0.
  const double Phase = std::fmod(CurrentTime, static_cast<double>(Period)) / Period;
  return FMath::Clamp(static_cast<int32>(Phase * NumPieces), 0, NumPieces - 1);
}

int32 SCircularThrobber::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                                 FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                                 bool bParentEnabled) const
{
  const double Now = FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetCurrentTime() : 0.0;
  const int32 Lit = GetLitPiece(Now);
  const FVector2D Centre = AllottedGeometry.GetLocalSize() * 0.5f;
  const FVector2D PieceSize = PieceImage->ImageSize;
  const ESlateDrawEffect::Type Effect = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
  for (int32 Piece = 0; Piece < NumPieces; ++Piece)
  {
    const float Angle = 2.0f * 3.14159265f * Piece / NumPieces;
    // Piece 0 is at the top and, as Y grows downward, the rest follow clockwise. Radius 16 with
    // 4-pixel pieces puts their centres 14 from the middle; the last term moves from centre to
    // top-left corner.
    const FVector2D Offset = Centre + FVector2D(std::sin(Angle), -std::cos(Angle)) * (Radius - PieceSize.X * 0.5f) - PieceSize * 0.5f;
    const float Alpha = Piece == Lit ? 1.0f : 0.3f;
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(Offset, PieceSize), PieceImage, MyClippingRect,
                               Effect, InWidgetStyle.GetColorAndOpacityTint() * FLinearColor(1.0f, 1.0f, 1.0f, Alpha));
  }
  return LayerId;
}

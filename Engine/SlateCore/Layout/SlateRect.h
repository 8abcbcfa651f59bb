// FSlateRect: an axis-aligned rectangle in window space (clipping and hit-testing).
#pragma once

#include "Containers/String.h"
#include "Math/MathUtility.h"
#include "Math/Vector2D.h"

struct FSlateRect
{
  float Left = -1.0f;
  float Top = -1.0f;
  float Right = -1.0f;
  float Bottom = -1.0f;

  FSlateRect() = default;
  FSlateRect(float InLeft, float InTop, float InRight, float InBottom)
      : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom)
  {
  }
  FSlateRect(const FVector2D& InStartPos, const FVector2D& InEndPos)
      : Left(InStartPos.X), Top(InStartPos.Y), Right(InEndPos.X), Bottom(InEndPos.Y)
  {
  }

  static FSlateRect FromPointAndExtent(const FVector2D& TopLeft, const FVector2D& Size)
  {
    return FSlateRect(TopLeft, TopLeft + Size);
  }

  FVector2D GetTopLeft() const { return FVector2D(Left, Top); }
  FVector2D GetBottomRight() const { return FVector2D(Right, Bottom); }
  FVector2D GetSize() const { return FVector2D(Right - Left, Bottom - Top); }
  FVector2D GetCenter() const { return FVector2D((Left + Right) * 0.5f, (Top + Bottom) * 0.5f); }
  /** True when the rectangle covers no area. */
  bool IsEmpty() const { return !(Right > Left && Bottom > Top); }

  /** The overlap of both rectangles; an empty rectangle when they do not overlap. */
  FSlateRect IntersectionWith(const FSlateRect& Other) const
  {
    FSlateRect Result(FMath::Max(Left, Other.Left), FMath::Max(Top, Other.Top), FMath::Min(Right, Other.Right),
                      FMath::Min(Bottom, Other.Bottom));
    if (Result.Right < Result.Left)
    {
      Result.Right = Result.Left;
    }
    if (Result.Bottom < Result.Top)
    {
      Result.Bottom = Result.Top;
    }
    return Result;
  }

  /** Left and top edges are inside, right and bottom edges outside, so neighbours never share a point. */
  bool ContainsPoint(const FVector2D& Point) const
  {
    return Point.X >= Left && Point.X < Right && Point.Y >= Top && Point.Y < Bottom;
  }

  bool operator==(const FSlateRect& Other) const
  {
    return Left == Other.Left && Top == Other.Top && Right == Other.Right && Bottom == Other.Bottom;
  }
  bool operator!=(const FSlateRect& Other) const { return !(*this == Other); }

  FString ToString() const { return FString::Printf(u"Left=%3.3f Top=%3.3f Right=%3.3f Bottom=%3.3f", Left, Top, Right, Bottom); }
};

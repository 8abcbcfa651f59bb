// FIntRect: a rectangle of pixels from Min (inside) to Max (outside). Zero when
// default-constructed.
#pragma once

#include "Math/IntPoint.h"

struct FIntRect
{
  FIntPoint Min;
  FIntPoint Max;

  constexpr FIntRect() = default;
  constexpr FIntRect(int32 X0, int32 Y0, int32 X1, int32 Y1) : Min(X0, Y0), Max(X1, Y1) {}
  constexpr FIntRect(FIntPoint InMin, FIntPoint InMax) : Min(InMin), Max(InMax) {}

  int32 Width() const { return Max.X - Min.X; }
  int32 Height() const { return Max.Y - Min.Y; }
  FIntPoint Size() const { return FIntPoint(Width(), Height()); }
  // Width times height, in 64 bits so that large rectangles do not overflow.
  int64 Area() const { return static_cast<int64>(Width()) * Height(); }
  bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
  // Whether Point lies inside (Min inclusive, Max exclusive).
  bool Contains(FIntPoint Point) const { return Point.X >= Min.X && Point.Y >= Min.Y && Point.X < Max.X && Point.Y < Max.Y; }

  bool operator==(const FIntRect& Other) const { return Min == Other.Min && Max == Other.Max; }
  bool operator!=(const FIntRect& Other) const { return !(*this == Other); }
};

// FMargin: space around a widget inside its slot (left, top, right, bottom), in Slate units.
#pragma once

#include "Math/Vector2D.h"
#include "Types/SlateEnums.h"

struct FMargin
{
  float Left = 0.0f;
  float Top = 0.0f;
  float Right = 0.0f;
  float Bottom = 0.0f;

  constexpr FMargin() = default;
  /** The same space on every side. */
  constexpr FMargin(float UniformMargin) : Left(UniformMargin), Top(UniformMargin), Right(UniformMargin), Bottom(UniformMargin) {}
  /** Horizontal space left and right, vertical space top and bottom. */
  constexpr FMargin(float Horizontal, float Vertical) : Left(Horizontal), Top(Vertical), Right(Horizontal), Bottom(Vertical) {}
  constexpr FMargin(float InLeft, float InTop, float InRight, float InBottom)
      : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom)
  {
  }

  FMargin operator+(const FMargin& Other) const
  {
    return FMargin(Left + Other.Left, Top + Other.Top, Right + Other.Right, Bottom + Other.Bottom);
  }
  FMargin operator-(const FMargin& Other) const
  {
    return FMargin(Left - Other.Left, Top - Other.Top, Right - Other.Right, Bottom - Other.Bottom);
  }
  FMargin operator*(float Scale) const { return FMargin(Left * Scale, Top * Scale, Right * Scale, Bottom * Scale); }
  bool operator==(const FMargin& Other) const
  {
    return Left == Other.Left && Top == Other.Top && Right == Other.Right && Bottom == Other.Bottom;
  }
  bool operator!=(const FMargin& Other) const { return !(*this == Other); }

  /** The total space taken in both directions. */
  FVector2D GetDesiredSize() const { return FVector2D(Left + Right, Top + Bottom); }
  FVector2D GetTopLeft() const { return FVector2D(Left, Top); }

  template <EOrientation Orientation>
  float GetTotalSpaceAlong() const
  {
    return Orientation == Orient_Horizontal ? Left + Right : Top + Bottom;
  }
};

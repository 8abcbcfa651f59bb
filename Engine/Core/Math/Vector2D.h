// FVector2D: a 2D vector of floats (screen positions and sizes). Zero when default-constructed.
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"
#include "Math/IntPoint.h"
#include "Math/MathUtility.h"

struct FVector2D
{
  float X = 0.0f;
  float Y = 0.0f;

  static const FVector2D ZeroVector;
  // All ones, so its length is about 1.414; it is not a vector of unit size.
  static const FVector2D UnitVector;

  constexpr FVector2D() = default;
  constexpr FVector2D(float InX, float InY) : X(InX), Y(InY) {}
  // Not explicit, so an FIntPoint can be passed wherever an FVector2D is expected. A float holds
  // integers exactly only up to 16777216; larger coordinates may be rounded.
  FVector2D(FIntPoint Point) : X(static_cast<float>(Point.X)), Y(static_cast<float>(Point.Y)) {}

  FVector2D operator+(const FVector2D& V) const { return FVector2D(X + V.X, Y + V.Y); }
  FVector2D operator-(const FVector2D& V) const { return FVector2D(X - V.X, Y - V.Y); }
  // Component by component: (2, 3) * (4, 5) is (8, 15), while the dot product | gives 23.
  FVector2D operator*(const FVector2D& V) const { return FVector2D(X * V.X, Y * V.Y); }
  // A zero component in V is not caught and gives infinity or NaN.
  FVector2D operator/(const FVector2D& V) const { return FVector2D(X / V.X, Y / V.Y); }
  FVector2D operator*(float Scale) const { return FVector2D(X * Scale, Y * Scale); }
  FVector2D operator/(float Scale) const { return FVector2D(X / Scale, Y / Scale); }
  FVector2D operator-() const { return FVector2D(-X, -Y); }
  FVector2D& operator+=(const FVector2D& V) { return *this = *this + V; }
  FVector2D& operator-=(const FVector2D& V) { return *this = *this - V; }
  FVector2D& operator*=(float Scale) { return *this = *this * Scale; }
  FVector2D& operator/=(float Scale) { return *this = *this / Scale; }
  // Exact comparison; use Equals for computed values.
  bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }
  bool operator!=(const FVector2D& V) const { return !(*this == V); }

  // Dot product.
  float operator|(const FVector2D& V) const { return X * V.X + Y * V.Y; }
  // Z of the cross product.
  float operator^(const FVector2D& V) const { return X * V.Y - Y * V.X; }

  float Size() const { return FMath::Sqrt(SizeSquared()); }
  float SizeSquared() const { return X * X + Y * Y; }
  static float Distance(const FVector2D& A, const FVector2D& B) { return (B - A).Size(); }

  bool IsZero() const { return X == 0.0f && Y == 0.0f; }
  bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
  {
    // Each axis is tested separately, so the accepted area is a square and the length may reach
    // about 1.414 times Tolerance.
    return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance;
  }
  bool Equals(const FVector2D& V, float Tolerance = KINDA_SMALL_NUMBER) const
  {
    return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance;
  }

  // Unit vector of the same direction; the zero vector when the size is too small to divide by.
  FVector2D GetSafeNormal(float Tolerance = SMALL_NUMBER) const
  {
    // Compared with Tolerance while still squared: the default of 1e-8 rejects lengths below 1e-4.
    const float SquareSum = SizeSquared();
    // Returns a unit vector unchanged, so repeated calls add no rounding once the squared size is
    // exactly 1.
    if (SquareSum == 1.0f)
    {
      return *this;
    }
    // Has to come before InvSqrt, which would turn a zero size into infinity and the components
    // into NaN.
    if (SquareSum < Tolerance)
    {
      return ZeroVector;
    }
    return *this * FMath::InvSqrt(SquareSum);
  }

  // Components rounded to the nearest integers.
  FIntPoint IntPoint() const { return FIntPoint(FMath::RoundToInt(X), FMath::RoundToInt(Y)); }

  // Keeps three decimals, so 0.0004 prints as 0.000 and the text cannot restore the exact value.
  FString ToString() const { return FString::Printf(u"X=%3.3f Y=%3.3f", X, Y); }
};

inline const FVector2D FVector2D::ZeroVector(0.0f, 0.0f);
inline const FVector2D FVector2D::UnitVector(1.0f, 1.0f);

// Mirrors the member operator, so 2.0f * V equals V * 2.0f.
inline FVector2D operator*(float Scale, const FVector2D& V)
{
  return V * Scale;
}

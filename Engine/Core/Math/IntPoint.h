// FIntPoint: a 2D point of int32 (pixel positions and sizes). Zero when default-constructed.
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"
#include "Math/MathUtility.h"
#include "Math/NumericLimits.h"
#include "Misc/AssertionMacros.h"
#include "Templates/TypeHash.h"

// Arithmetic works on each axis in plain int32, so callers must keep results in range; only the
// squared length is widened. The compound operators reuse the binary ones, and so share their
// rules, including the divisor check.
struct FIntPoint
{
  int32 X = 0;
  int32 Y = 0;

  static const FIntPoint ZeroValue;
  static const FIntPoint NoneValue;

  constexpr FIntPoint() = default;
  constexpr FIntPoint(int32 InX, int32 InY) : X(InX), Y(InY) {}

  FIntPoint operator+(const FIntPoint& Other) const { return FIntPoint(X + Other.X, Y + Other.Y); }
  FIntPoint operator-(const FIntPoint& Other) const { return FIntPoint(X - Other.X, Y - Other.Y); }
  FIntPoint operator*(int32 Scale) const { return FIntPoint(X * Scale, Y * Scale); }
  FIntPoint operator/(int32 Divisor) const
  {
    checkf(Divisor != 0, "FIntPoint divided by zero");
    // Integer division drops the fraction towards zero: (-7, 7) / 2 is (-3, 3).
    return FIntPoint(X / Divisor, Y / Divisor);
  }
  FIntPoint& operator+=(const FIntPoint& Other) { return *this = *this + Other; }
  FIntPoint& operator-=(const FIntPoint& Other) { return *this = *this - Other; }
  FIntPoint& operator*=(int32 Scale) { return *this = *this * Scale; }
  bool operator==(const FIntPoint& Other) const { return X == Other.X && Y == Other.Y; }
  bool operator!=(const FIntPoint& Other) const { return !(*this == Other); }

  // The length loses its fraction: (3, 4) gives 5 and (1, 1) gives 1.
  int32 Size() const { return FMath::TruncToInt(static_cast<float>(std::sqrt(static_cast<double>(SizeSquared64())))); }
  // Saturates at MAX_int32 instead of overflowing.
  int32 SizeSquared() const { return static_cast<int32>(FMath::Min<int64>(SizeSquared64(), MAX_int32)); }

  FString ToString() const { return FString::Printf(u"X=%d Y=%d", X, Y); }

  // Hashes the same two fields that operator== compares, so equal points hash alike.
  friend uint32 GetTypeHash(const FIntPoint& Point) { return HashCombine(GetTypeHash(Point.X), GetTypeHash(Point.Y)); }

private:
  // Each product is widened before multiplying: 50000 * 50000 is 2500000000, too large for int32.
  int64 SizeSquared64() const { return static_cast<int64>(X) * X + static_cast<int64>(Y) * Y; }
};

// Defined after the struct because its type is incomplete inside it; inline allows inclusion in
// several source files.
inline const FIntPoint FIntPoint::ZeroValue(0, 0);
inline const FIntPoint FIntPoint::NoneValue(INDEX_NONE, INDEX_NONE);

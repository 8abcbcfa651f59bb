// FVector: a 3D vector of floats in the engine's frame: X forward, Y right, Z up (left-handed),
// distances in centimetres. Zero when default-constructed.
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"
#include "Math/MathUtility.h"
#include "Misc/AssertionMacros.h"

// Only declared here, because Rotator.h includes this header; the two functions that return it are
// defined in Rotator.cpp.
struct FRotator;

struct FVector
{
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;

  static const FVector ZeroVector;
  static const FVector OneVector;
  static const FVector UpVector;
  static const FVector ForwardVector;
  static const FVector RightVector;

  constexpr FVector() = default;
  // Sets all three components, so FVector(2.0f) is (2, 2, 2). Being explicit, it keeps a plain
  // float from silently becoming a vector.
  explicit constexpr FVector(float InF) : X(InF), Y(InF), Z(InF) {}
  constexpr FVector(float InX, float InY, float InZ) : X(InX), Y(InY), Z(InZ) {}

  FVector operator+(const FVector& V) const { return FVector(X + V.X, Y + V.Y, Z + V.Z); }
  FVector operator-(const FVector& V) const { return FVector(X - V.X, Y - V.Y, Z - V.Z); }
  // Multiplies component by component, as scaling per axis needs; the dot and cross products are |
  // and ^.
  FVector operator*(const FVector& V) const { return FVector(X * V.X, Y * V.Y, Z * V.Z); }
  // Nothing checks for zero: a zero component in V gives infinity, or NaN for 0 / 0.
  FVector operator/(const FVector& V) const { return FVector(X / V.X, Y / V.Y, Z / V.Z); }
  FVector operator*(float Scale) const { return FVector(X * Scale, Y * Scale, Z * Scale); }
  FVector operator/(float Scale) const { return FVector(X / Scale, Y / Scale, Z / Scale); }
  FVector operator-() const { return FVector(-X, -Y, -Z); }
  FVector& operator+=(const FVector& V) { return *this = *this + V; }
  FVector& operator-=(const FVector& V) { return *this = *this - V; }
  FVector& operator*=(const FVector& V) { return *this = *this * V; }
  FVector& operator*=(float Scale) { return *this = *this * Scale; }
  FVector& operator/=(float Scale) { return *this = *this / Scale; }
  // Exact comparison, where a vector holding NaN differs even from itself; Equals allows for
  // rounding.
  bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
  bool operator!=(const FVector& V) const { return !(*this == V); }

  // Dot product.
  float operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
  // Cross product.
  FVector operator^(const FVector& V) const
  {
    // The order of the operands sets the sign: X ^ Y gives (0, 0, 1), Y ^ X gives (0, 0, -1).
    return FVector(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X);
  }
  // The operator forms bind more loosely than + and the comparisons, so they need parentheses, as
  // in (A | B) > 0.0f. The named forms do not.
  static float DotProduct(const FVector& A, const FVector& B) { return A | B; }
  static FVector CrossProduct(const FVector& A, const FVector& B) { return A ^ B; }

  float& operator[](int32 Index)
  {
    // Without this check every index other than 0 and 1 would silently select Z.
    checkf(Index >= 0 && Index < 3, "FVector index out of bounds: %d", Index);
    return Index == 0 ? X : (Index == 1 ? Y : Z);
  }
  float operator[](int32 Index) const
  {
    checkf(Index >= 0 && Index < 3, "FVector index out of bounds: %d", Index);
    return Index == 0 ? X : (Index == 1 ? Y : Z);
  }

  float Size() const { return FMath::Sqrt(SizeSquared()); }
  float SizeSquared() const { return X * X + Y * Y + Z * Z; }
  // Ignores Z: (3, 4, 12) has a Size2D of 5 and a Size of 13.
  float Size2D() const { return FMath::Sqrt(SizeSquared2D()); }
  float SizeSquared2D() const { return X * X + Y * Y; }
  static float Dist(const FVector& A, const FVector& B) { return (B - A).Size(); }
  // Saves the square root, so compare it with a squared limit: within 5 units means at most 25.
  static float DistSquared(const FVector& A, const FVector& B) { return (B - A).SizeSquared(); }

  bool IsZero() const { return X == 0.0f && Y == 0.0f && Z == 0.0f; }
  bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
  {
    // Tests each axis by itself, so the accepted region is a cube: a vector with all three
    // components at Tolerance passes although its length is about 1.73 times that.
    return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
  }
  bool Equals(const FVector& V, float Tolerance = KINDA_SMALL_NUMBER) const
  {
    return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance;
  }

  // Unit vector of the same direction; the zero vector when the size is too small to divide by.
  FVector GetSafeNormal(float Tolerance = SMALL_NUMBER) const
  {
    // Tolerance is measured against the squared size; a limit on length has to be squared before
    // it is passed in.
    const float SquareSum = SizeSquared();
    // A vector that is already of unit size comes back bit for bit, without a square root or new
    // rounding.
    if (SquareSum == 1.0f)
    {
      return *this;
    }
    if (SquareSum < Tolerance)
    {
      return ZeroVector;
    }
    return *this * FMath::InvSqrt(SquareSum);
  }

  // Normalises in place; false (and unchanged) when the size is too small.
  bool Normalize(float Tolerance = SMALL_NUMBER)
  {
    const float SquareSum = SizeSquared();
    // Refuses equality too, unlike GetSafeNormal, so even a Tolerance of 0 keeps the zero vector
    // from being divided by its size.
    if (SquareSum <= Tolerance)
    {
      return false;
    }
    *this = *this * FMath::InvSqrt(SquareSum);
    return true;
  }

  // The rotation that turns the forward axis (1, 0, 0) to this direction (no roll).
  FRotator Rotation() const;
  FRotator ToOrientationRotator() const;

  FString ToString() const { return FString::Printf(u"X=%3.3f Y=%3.3f Z=%3.3f", X, Y, Z); }
};

// Defined after the struct because FVector is incomplete inside its own body; inline lets every
// file that includes this header share one object.
inline const FVector FVector::ZeroVector(0.0f, 0.0f, 0.0f);
inline const FVector FVector::OneVector(1.0f, 1.0f, 1.0f);
inline const FVector FVector::UpVector(0.0f, 0.0f, 1.0f);
inline const FVector FVector::ForwardVector(1.0f, 0.0f, 0.0f);
inline const FVector FVector::RightVector(0.0f, 1.0f, 0.0f);

// Lets the scale stand on the left, as in 2.0f * V.
inline FVector operator*(float Scale, const FVector& V)
{
  return V * Scale;
}

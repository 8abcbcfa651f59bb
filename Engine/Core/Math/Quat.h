// FQuat: a rotation as a unit quaternion (X, Y, Z, W). A * B rotates by B first, then by A. The
// identity when default-constructed.
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"
#include "Math/MathUtility.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

struct FQuat
{
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;
  float W = 1.0f;

  static const FQuat Identity;

  constexpr FQuat() = default;
  constexpr FQuat(float InX, float InY, float InZ, float InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
  // Rotation by AngleRad radians about the unit vector Axis.
  FQuat(const FVector& Axis, float AngleRad);
  explicit FQuat(const FRotator& R) : FQuat(R.Quaternion()) {}

  FQuat operator*(const FQuat& Q) const
  {
    return FQuat(W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y, W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
                 W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W, W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z);
  }
  FQuat& operator*=(const FQuat& Q) { return *this = *this * Q; }
  FVector operator*(const FVector& V) const { return RotateVector(V); }
  bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
  bool operator!=(const FQuat& Q) const { return !(*this == Q); }

  // Same rotation within Tolerance on each component (Q and -Q are the same rotation).
  bool Equals(const FQuat& Q, float Tolerance = KINDA_SMALL_NUMBER) const;
  bool IsIdentity(float Tolerance = SMALL_NUMBER) const { return Equals(Identity, Tolerance); }

  float SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
  float Size() const { return FMath::Sqrt(SizeSquared()); }
  bool IsNormalized() const { return FMath::Abs(1.0f - SizeSquared()) < 0.01f; }
  // Scales to unit size; the identity when the size is too small.
  void Normalize(float Tolerance = SMALL_NUMBER);
  FQuat GetNormalized(float Tolerance = SMALL_NUMBER) const
  {
    FQuat Result(*this);
    Result.Normalize(Tolerance);
    return Result;
  }
  // The opposite rotation (of a unit quaternion).
  FQuat Inverse() const { return FQuat(-X, -Y, -Z, W); }

  FVector RotateVector(const FVector& V) const;
  FVector UnrotateVector(const FVector& V) const { return Inverse().RotateVector(V); }

  FVector GetAxisX() const { return RotateVector(FVector(1.0f, 0.0f, 0.0f)); }
  FVector GetAxisY() const { return RotateVector(FVector(0.0f, 1.0f, 0.0f)); }
  FVector GetAxisZ() const { return RotateVector(FVector(0.0f, 0.0f, 1.0f)); }
  FVector GetForwardVector() const { return GetAxisX(); }
  FVector GetRightVector() const { return GetAxisY(); }
  FVector GetUpVector() const { return GetAxisZ(); }

  FRotator Rotator() const;

  FString ToString() const { return FString::Printf(u"X=%.9f Y=%.9f Z=%.9f W=%.9f", X, Y, Z, W); }
};

inline const FQuat FQuat::Identity(0.0f, 0.0f, 0.0f, 1.0f);

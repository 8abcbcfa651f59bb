// FRotator: an orientation as Pitch (about the right axis, positive looks up), Yaw (about the up
// axis, positive turns from X towards Y) and Roll (about the forward axis), in degrees. Applied
// as roll first, then pitch, then yaw. Zero when default-constructed.
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"
#include "Math/MathUtility.h"
#include "Math/Vector.h"

struct FQuat;

struct FRotator
{
  float Pitch = 0.0f;
  float Yaw = 0.0f;
  float Roll = 0.0f;

  static const FRotator ZeroRotator;

  constexpr FRotator() = default;
  explicit constexpr FRotator(float InF) : Pitch(InF), Yaw(InF), Roll(InF) {}
  constexpr FRotator(float InPitch, float InYaw, float InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
  explicit FRotator(const FQuat& Quat);

  FRotator operator+(const FRotator& R) const { return FRotator(Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll); }
  FRotator operator-(const FRotator& R) const { return FRotator(Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll); }
  FRotator operator*(float Scale) const { return FRotator(Pitch * Scale, Yaw * Scale, Roll * Scale); }
  FRotator& operator+=(const FRotator& R) { return *this = *this + R; }
  FRotator& operator-=(const FRotator& R) { return *this = *this - R; }
  FRotator& operator*=(float Scale) { return *this = *this * Scale; }
  bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
  bool operator!=(const FRotator& R) const { return !(*this == R); }

  FRotator Add(float DeltaPitch, float DeltaYaw, float DeltaRoll) const
  {
    return FRotator(Pitch + DeltaPitch, Yaw + DeltaYaw, Roll + DeltaRoll);
  }

  bool IsZero() const { return ClampAxis(Pitch) == 0.0f && ClampAxis(Yaw) == 0.0f && ClampAxis(Roll) == 0.0f; }
  bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
  {
    return FMath::Abs(NormalizeAxis(Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw)) <= Tolerance &&
           FMath::Abs(NormalizeAxis(Roll)) <= Tolerance;
  }
  // Same orientation within Tolerance degrees on each axis (360 apart counts as equal).
  bool Equals(const FRotator& R, float Tolerance = KINDA_SMALL_NUMBER) const
  {
    return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance &&
           FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance && FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
  }

  // An angle in [0, 360).
  static float ClampAxis(float Angle);
  // An angle in (-180, 180].
  static float NormalizeAxis(float Angle);
  // Every axis in [0, 360).
  FRotator Clamp() const { return FRotator(ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)); }
  // Every axis in (-180, 180].
  FRotator GetNormalized() const { return FRotator(NormalizeAxis(Pitch), NormalizeAxis(Yaw), NormalizeAxis(Roll)); }
  void Normalize() { *this = GetNormalized(); }

  // The forward axis (1, 0, 0) turned by this rotation: the direction it faces.
  FVector Vector() const;
  FQuat Quaternion() const;
  FVector RotateVector(const FVector& V) const;
  FVector UnrotateVector(const FVector& V) const;

  FString ToString() const { return FString::Printf(u"P=%f Y=%f R=%f", Pitch, Yaw, Roll); }
};

inline const FRotator FRotator::ZeroRotator(0.0f, 0.0f, 0.0f);

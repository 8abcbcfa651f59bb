#include "Math/Rotator.h"

#include "Math/Quat.h"

#include <cmath>

FRotator::FRotator(const FQuat& Quat)
  : FRotator(Quat.Rotator())
{
}

float FRotator::ClampAxis(float Angle)
{
  Angle = std::fmod(Angle, 360.0f);
  if (Angle < 0.0f)
  {
    Angle += 360.0f;
  }
  return Angle >= 360.0f ? 0.0f : Angle;
}

float FRotator::NormalizeAxis(float Angle)
{
  Angle = ClampAxis(Angle);
  return Angle > 180.0f ? Angle - 360.0f : Angle;
}

FVector FRotator::Vector() const
{
  float SP = 0.0f;
  float CP = 0.0f;
  float SY = 0.0f;
  float CY = 0.0f;
  FMath::SinCos(&SP, &CP, FMath::DegreesToRadians(Pitch));
  FMath::SinCos(&SY, &CY, FMath::DegreesToRadians(Yaw));
  return FVector(CP * CY, CP * SY, SP);
}

FQuat FRotator::Quaternion() const
{
  // Yaw turns X towards Y about Z; pitch turns X towards Z, a negative turn about Y; roll turns
  // Y towards -Z, a negative turn about X. Roll is applied first, yaw last.
  const FQuat YawQuat(FVector(0.0f, 0.0f, 1.0f), FMath::DegreesToRadians(Yaw));
  const FQuat PitchQuat(FVector(0.0f, 1.0f, 0.0f), -FMath::DegreesToRadians(Pitch));
  const FQuat RollQuat(FVector(1.0f, 0.0f, 0.0f), -FMath::DegreesToRadians(Roll));
  return YawQuat * PitchQuat * RollQuat;
}

FVector FRotator::RotateVector(const FVector& V) const
{
  return Quaternion().RotateVector(V);
}

FVector FRotator::UnrotateVector(const FVector& V) const
{
  return Quaternion().UnrotateVector(V);
}

FRotator FVector::Rotation() const
{
  return FRotator(FMath::RadiansToDegrees(FMath::Atan2(Z, FMath::Sqrt(X * X + Y * Y))),
                  FMath::RadiansToDegrees(FMath::Atan2(Y, X)), 0.0f);
}

FRotator FVector::ToOrientationRotator() const
{
  return Rotation();
}

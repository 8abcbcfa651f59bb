#include "Math/Quat.h"

#include <cmath>

FQuat::FQuat(const FVector& Axis, float AngleRad)
{
  const float HalfAngle = 0.5f * AngleRad;
  const float S = std::sin(HalfAngle);
  X = Axis.X * S;
  Y = Axis.Y * S;
  Z = Axis.Z * S;
  W = std::cos(HalfAngle);
}

bool FQuat::Equals(const FQuat& Q, float Tolerance) const
{
  const bool bSame = FMath::Abs(X - Q.X) <= Tolerance && FMath::Abs(Y - Q.Y) <= Tolerance &&
                     FMath::Abs(Z - Q.Z) <= Tolerance && FMath::Abs(W - Q.W) <= Tolerance;
  const bool bNegated = FMath::Abs(X + Q.X) <= Tolerance && FMath::Abs(Y + Q.Y) <= Tolerance &&
                        FMath::Abs(Z + Q.Z) <= Tolerance && FMath::Abs(W + Q.W) <= Tolerance;
  return bSame || bNegated;
}

void FQuat::Normalize(float Tolerance)
{
  const float SquareSum = SizeSquared();
  if (SquareSum >= Tolerance)
  {
    const float Scale = 1.0f / std::sqrt(SquareSum);
    X *= Scale;
    Y *= Scale;
    Z *= Scale;
    W *= Scale;
  }
  else
  {
    *this = Identity;
  }
}

FVector FQuat::RotateVector(const FVector& V) const
{
  // v' = v + 2w (q x v) + 2 q x (q x v), with q the vector part.
  const FVector Q(X, Y, Z);
  const FVector T = (Q ^ V) * 2.0f;
  return V + T * W + (Q ^ T);
}

FRotator FQuat::Rotator() const
{
  const FVector Forward = GetAxisX();
  const FVector Right = GetAxisY();
  const FVector Up = GetAxisZ();
  const float Pitch = FMath::RadiansToDegrees(std::atan2(Forward.Z, std::sqrt(Forward.X * Forward.X + Forward.Y * Forward.Y)));
  if (Forward.X * Forward.X + Forward.Y * Forward.Y < 1.e-10f)
  {
    // Looking straight up or down: yaw and roll turn about the same axis, so put it all in yaw.
    const float Yaw = FMath::RadiansToDegrees(std::atan2(-Right.X, Right.Y));
    return FRotator(Pitch, Yaw, 0.0f);
  }
  const float Yaw = FMath::RadiansToDegrees(std::atan2(Forward.Y, Forward.X));
  const float Roll = FMath::RadiansToDegrees(std::atan2(-Right.Z, Up.Z));
  return FRotator(Pitch, Yaw, Roll);
}

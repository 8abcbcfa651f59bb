/*
 * Pins down the conventions of the rotation and vector maths: which way positive pitch, yaw and
 * roll turn, which range an angle is wrapped into, and what happens to vectors too short to
 * normalise. Rotations are followed through both FRotator and FQuat, whose results must agree.
 * Exact comparison is kept for values without rounding error; the rest goes through a tolerance.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

namespace
{
// Prints both vectors on failure, since EXPECT_TRUE alone would report just "false".
void ExpectNear(const FVector& Actual, const FVector& Expected, float Tolerance = 1e-5f)
{
  EXPECT_TRUE(Actual.Equals(Expected, Tolerance)) << ToUtf8(Actual.ToString()) << " vs " << ToUtf8(Expected.ToString());
}
}  // namespace

TEST(Rotator, ZeroByDefaultAndAxesFollowTheEngineFrame)
{
  EXPECT_EQ(FRotator(), FRotator(0, 0, 0));
  EXPECT_EQ(FVector(), FVector(0, 0, 0));
  struct FCase
  {
    FRotator Rotation;
    FVector Forward;
    FVector Right;
    FVector Up;
  };
  // The arguments are pitch, yaw and roll in degrees. Yaw 90 turns forward from +X to +Y, which
  // carries right to -X. Pitch 90 lifts forward to +Z and tips up to -X. Roll 90 takes right to -Z
  // and up to +Y. In the last row pitch 45 splits forward into cos 45 = 0.7071 along the yawed
  // axis Y and sin 45 = 0.7071 along Z.
  const FCase Cases[] = {
    {FRotator(0, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)},
    {FRotator(0, 90, 0), FVector(0, 1, 0), FVector(-1, 0, 0), FVector(0, 0, 1)},
    {FRotator(0, -90, 0), FVector(0, -1, 0), FVector(1, 0, 0), FVector(0, 0, 1)},
    {FRotator(90, 0, 0), FVector(0, 0, 1), FVector(0, 1, 0), FVector(-1, 0, 0)},
    {FRotator(0, 0, 90), FVector(1, 0, 0), FVector(0, 0, -1), FVector(0, 1, 0)},
    {FRotator(45, 90, 0), FVector(0, 0.70710678f, 0.70710678f), FVector(-1, 0, 0), FVector(0, -0.70710678f, 0.70710678f)},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(ToUtf8(Case.Rotation.ToString()));
    ExpectNear(Case.Rotation.Vector(), Case.Forward);
    const FQuat Quat = Case.Rotation.Quaternion();
    ExpectNear(Quat.GetForwardVector(), Case.Forward);
    ExpectNear(Quat.GetRightVector(), Case.Right);
    ExpectNear(Quat.GetUpVector(), Case.Up);
    ExpectNear(Case.Rotation.RotateVector(FVector(1, 0, 0)), Case.Forward);
    ExpectNear(Case.Rotation.UnrotateVector(Case.Forward), FVector(1, 0, 0));
  }
}

TEST(Rotator, QuaternionRoundTripsAndVectorRotation)
{
  // These pitches stay short of 90 degrees either way, so the angles themselves can be recovered
  // and compared.
  const FRotator Rotations[] = {FRotator(10, 20, 30), FRotator(-45, 170, -60), FRotator(89, -120, 5),
                                FRotator(0, 180, 0), FRotator(-30, 0, 179)};
  for (const FRotator& Rotation : Rotations)
  {
    const FRotator Back = Rotation.Quaternion().Rotator();
    EXPECT_TRUE(Back.Equals(Rotation, 1e-3f)) << ToUtf8(Rotation.ToString()) << " -> " << ToUtf8(Back.ToString());
    EXPECT_TRUE(FRotator(FQuat(Rotation)).Equals(Rotation, 1e-3f));
  }
  // Straight up or down, yaw and roll turn about one axis; the rotation itself must survive.
  for (const FRotator& Rotation : {FRotator(90, 30, 20), FRotator(-90, 30, 20)})
  {
    const FQuat Quat = Rotation.Quaternion();
    EXPECT_TRUE(Quat.Rotator().Quaternion().Equals(Quat, 1e-4f)) << ToUtf8(Quat.Rotator().ToString());
  }
  // A direction fixes pitch and yaw but says nothing of roll, which must come out as 0. Its length
  // is lost too, hence the comparison with the unit vector.
  const FVector Direction(3, -4, 5);
  const FRotator Facing = Direction.Rotation();
  EXPECT_FLOAT_EQ(Facing.Roll, 0);
  ExpectNear(Facing.Vector(), Direction.GetSafeNormal());
  EXPECT_NEAR(FVector(0, 1, 0).Rotation().Yaw, 90.0f, 1e-4f);
  EXPECT_NEAR(FVector(1, 0, 1).Rotation().Pitch, 45.0f, 1e-4f);
}

TEST(Rotator, AxisNormalisation)
{
  struct FCase
  {
    float Angle;
    float Clamped;
    float Normalized;
  };
  // ClampAxis wraps into 0 up to but not including 360, NormalizeAxis into above -180 up to 180.
  // So 190 becomes 190 - 360 = -170, -180 becomes 180, and -725 becomes -725 + 1080 = 355, then
  // -5.
  const FCase Cases[] = {{0, 0, 0},       {190, 190, -170}, {-10, 350, -10}, {360, 0, 0},
                         {540, 180, 180}, {-180, 180, 180}, {725, 5, 5},     {-725, 355, -5}};
  for (const FCase& Case : Cases)
  {
    EXPECT_NEAR(FRotator::ClampAxis(Case.Angle), Case.Clamped, 1e-4f) << Case.Angle;
    EXPECT_NEAR(FRotator::NormalizeAxis(Case.Angle), Case.Normalized, 1e-4f) << Case.Angle;
  }
  EXPECT_TRUE(FRotator(360, -720, 0).IsZero());
  // Equals compares angles as turns, so yaw 370 matches yaw 10.
  EXPECT_TRUE(FRotator(10, 370, 0).Equals(FRotator(10, 10, 0)));
  EXPECT_EQ(FRotator(1, 2, 3) + FRotator(1, 1, 1), FRotator(2, 3, 4));
}

TEST(Vector, ArithmeticAndNormals)
{
  const FVector A(1, 2, 3);
  const FVector B(4, 5, 6);
  EXPECT_EQ(A + B, FVector(5, 7, 9));
  EXPECT_EQ(B - A, FVector(3, 3, 3));
  EXPECT_EQ(A * 2.0f, FVector(2, 4, 6));
  EXPECT_EQ(2.0f * A, FVector(2, 4, 6));
  // The | operator is the dot product, 4 + 10 + 18 = 32, and ^ is the cross product.
  EXPECT_FLOAT_EQ(A | B, 32.0f);
  EXPECT_EQ(FVector(1, 0, 0) ^ FVector(0, 1, 0), FVector(0, 0, 1));
  EXPECT_FLOAT_EQ(FVector(3, 4, 0).Size(), 5.0f);
  EXPECT_FLOAT_EQ(FVector::Dist(A, B), FVector(3, 3, 3).Size());
  ExpectNear(FVector(0, 3, 4).GetSafeNormal(), FVector(0, 0.6f, 0.8f));
  // Vectors this short have no usable direction: GetSafeNormal gives zero, while Normalize returns
  // false and leaves its vector as it was.
  EXPECT_EQ(FVector(1e-5f, 0, 0).GetSafeNormal(), FVector::ZeroVector);
  FVector Tiny(0, 0, 1e-6f);
  EXPECT_FALSE(Tiny.Normalize());
  EXPECT_EQ(Tiny, FVector(0, 0, 1e-6f));
  EXPECT_EQ(FMath::Lerp(A, B, 0.5f), FVector(2.5f, 3.5f, 4.5f));

  EXPECT_EQ(FVector2D(3, 4).Size(), 5.0f);
  EXPECT_EQ(FVector2D(FIntPoint(2, 3)), FVector2D(2, 3));
  // Conversion cuts toward zero, so -1.5 gives -1 where rounding down would give -2.
  EXPECT_EQ(FVector2D(1.5f, -1.5f).IntPoint(), FIntPoint(2, -1));
  EXPECT_EQ(FIntPoint(4, 6) / 2, FIntPoint(2, 3));
  EXPECT_EQ(FIntPoint(), FIntPoint::ZeroValue);
  // The true sum is 2 * 60000 * 60000 = 7200000000, past the int32 limit of 2147483647.
  EXPECT_EQ(FIntPoint(60000, 60000).SizeSquared(), MAX_int32);  // saturates instead of overflowing
}

TEST(VectorDeathTest, BadComponentIndexIsFatal)
{
  FVector V;
  EXPECT_DEATH(V[3] = 1, "FVector index out of bounds: 3");
  EXPECT_DEATH((void)(FIntPoint(1, 1) / 0), "divided by zero");
}

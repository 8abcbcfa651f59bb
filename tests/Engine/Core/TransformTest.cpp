/*
 * Checks the order in which a transform applies its parts and how two transforms combine. Points
 * are sent through a transform and compared, within a small tolerance, with results worked out by
 * hand or by applying the steps one at a time. Inverses are checked by bringing a point back to
 * where it started.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

namespace
{
void ExpectNear(const FVector& Actual, const FVector& Expected, float Tolerance = 1e-4f)
{
  EXPECT_TRUE(Actual.Equals(Expected, Tolerance)) << ToUtf8(Actual.ToString()) << " vs " << ToUtf8(Expected.ToString());
}
}  // namespace

TEST(Transform, ScalesRotatesThenTranslates)
{
  const FTransform Identity;
  ExpectNear(Identity.TransformPosition(FVector(1, 2, 3)), FVector(1, 2, 3));
  EXPECT_TRUE(Identity.Equals(FTransform::Identity));

  // The point (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees of yaw to (0, 2, 0), then
  // moved to (100, 2, 50). TransformVector leaves out the move.
  const FTransform Transform(FRotator(0, 90, 0), FVector(100, 0, 50), FVector(2));
  ExpectNear(Transform.TransformPosition(FVector(1, 0, 0)), FVector(100, 2, 50));
  ExpectNear(Transform.TransformVector(FVector(1, 0, 0)), FVector(0, 2, 0));
  ExpectNear(Transform.InverseTransformPosition(FVector(100, 2, 50)), FVector(1, 0, 0));
  ExpectNear(Transform.GetLocation(), FVector(100, 0, 50));
  EXPECT_TRUE(Transform.Rotator().Equals(FRotator(0, 90, 0), 1e-3f));
  EXPECT_TRUE(Transform.GetRotation().Equals(FQuat(FRotator(0, 90, 0))));
}

TEST(Transform, ComposesFirstThenSecondAndInverts)
{
  const FTransform First(FRotator(0, 90, 0), FVector(10, 0, 0));
  // The scale is the same on all three axes.
  const FTransform Second(FRotator(30, 0, 0), FVector(0, 0, 5), FVector(3));
  const FTransform Both = First * Second;
  const FVector Points[] = {FVector(1, 2, 3), FVector(-5, 0, 7), FVector::ZeroVector};
  for (const FVector& Point : Points)
  {
    // In a product the left transform acts first.
    ExpectNear(Both.TransformPosition(Point), Second.TransformPosition(First.TransformPosition(Point)));
    ExpectNear(Both.Inverse().TransformPosition(Both.TransformPosition(Point)), Point);
  }
  FTransform Moved;
  Moved.SetLocation(FVector(1, 1, 1));
  // The angle is in radians: a quarter turn about Z takes (1, 0, 0) to (0, 1, 0), and the location
  // makes it (1, 2, 1).
  Moved.SetRotation(FQuat(FVector(0, 0, 1), HALF_PI));
  ExpectNear(Moved.TransformPosition(FVector(1, 0, 0)), FVector(1, 2, 1));
}

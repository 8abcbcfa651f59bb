/*
 * Checks the numeric helpers of FMath in three independent tests. Conversions to int32 are driven
 * by a table, the small helpers by single calls, and the random functions by many draws. The
 * random test seeds the generator first, since the random functions share its state, and it seeds
 * again to compare two sequences.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(MathUtility, FloatToIntConversionsSaturate)
{
  const float Infinity = std::numeric_limits<float>::infinity();
  struct FCase
  {
    float Value;
    int32 Trunc;
    int32 Floor;
    int32 Ceil;
    int32 Round;
  };
  // Halves round toward positive infinity: 2.5 gives 3, but -2.5 gives -2. Values outside int32
  // stop at its nearer end, and NaN gives 0 in all four conversions.
  const FCase Cases[] = {
    {2.5f, 2, 2, 3, 3},      {-2.5f, -2, -3, -2, -2},   {2.4f, 2, 2, 3, 2},
    {-0.4f, 0, -1, 0, 0},    {0.0f, 0, 0, 0, 0},        {1e20f, MAX_int32, MAX_int32, MAX_int32, MAX_int32},
    {-1e20f, MIN_int32, MIN_int32, MIN_int32, MIN_int32}, {Infinity, MAX_int32, MAX_int32, MAX_int32, MAX_int32},
    {std::nanf(""), 0, 0, 0, 0},
  };
  for (const FCase& Case : Cases)
  {
    EXPECT_EQ(FMath::TruncToInt(Case.Value), Case.Trunc) << Case.Value;
    EXPECT_EQ(FMath::FloorToInt(Case.Value), Case.Floor) << Case.Value;
    EXPECT_EQ(FMath::CeilToInt(Case.Value), Case.Ceil) << Case.Value;
    EXPECT_EQ(FMath::RoundToInt(Case.Value), Case.Round) << Case.Value;
  }
}

TEST(MathUtility, Helpers)
{
  EXPECT_EQ(FMath::Clamp(5, 0, 3), 3);
  EXPECT_EQ(FMath::Clamp(-1, 0, 3), 0);
  EXPECT_FLOAT_EQ(FMath::Clamp(0.5f, 0.0f, 1.0f), 0.5f);
  EXPECT_FLOAT_EQ(FMath::Lerp(10.0f, 20.0f, 0.25f), 12.5f);
  EXPECT_EQ(FMath::Max(3, 7), 7);
  EXPECT_EQ(FMath::Min(3, 7), 3);
  EXPECT_EQ(FMath::Abs(-4), 4);
  EXPECT_FLOAT_EQ(FMath::Square(3.0f), 9.0f);
  EXPECT_TRUE(FMath::IsNearlyEqual(0.1f + 0.2f, 0.3f, 1e-6f));
  EXPECT_FALSE(FMath::IsNearlyEqual(1.0f, 1.1f));
  EXPECT_FLOAT_EQ(FMath::Fmod(7.5f, 2.0f), 1.5f);
  // A zero divisor must give 0 here, where std::fmod would give NaN.
  EXPECT_FLOAT_EQ(FMath::Fmod(1.0f, 0.0f), 0.0f);
  EXPECT_NEAR(FMath::UnwindDegrees(350.0f), -10.0f, 1e-4f);
  EXPECT_NEAR(FMath::DegreesToRadians(180.0f), PI, 1e-6f);
}

TEST(MathUtility, RandomNumbersStayInRange)
{
  FMath::RandInit(1234);
  bool bSawMin = false;
  bool bSawMax = false;
  for (int32 Round = 0; Round < 20000; ++Round)
  {
    const float Unit = FMath::FRand();
    // ASSERT ends the test at the first bad draw, so a broken range does not print thousands of
    // failures.
    ASSERT_GE(Unit, 0.0f);
    ASSERT_LT(Unit, 1.0f);
    const int32 Die = FMath::RandRange(1, 6);
    ASSERT_GE(Die, 1);
    ASSERT_LE(Die, 6);
    bSawMin = bSawMin || Die == 1;
    bSawMax = bSawMax || Die == 6;
    const int32 Any = FMath::RandRange(MIN_int32, MAX_int32);  // the whole range, no overflow
    (void)Any;
    const float Ranged = FMath::FRandRange(-2.0f, 2.0f);
    ASSERT_GE(Ranged, -2.0f);
    ASSERT_LT(Ranged, 2.0f);
  }
  // With 20000 throws of six values, a missing 1 or 6 means that the bound is excluded, not bad
  // luck.
  EXPECT_TRUE(bSawMin && bSawMax);
  EXPECT_EQ(FMath::RandRange(5, 5), 5);
  // A range whose end lies below its start gives the start.
  EXPECT_EQ(FMath::RandRange(5, 1), 5);
  EXPECT_EQ(FMath::RandHelper(0), 0);

  FMath::RandInit(99);
  const float First = FMath::FRand();
  FMath::RandInit(99);
  // The same seed must give the very same float, so the comparison has no tolerance.
  EXPECT_EQ(FMath::FRand(), First);
}

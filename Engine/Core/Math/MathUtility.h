// FMath: the numeric helpers of the game code, and the engine's math constants. Float-to-integer
// conversions saturate at the int32 range and give 0 for NaN instead of being undefined.
#pragma once

#include "HAL/Platform.h"

#include <cmath>
#include <limits>

inline constexpr float PI = 3.1415926535897932f;
inline constexpr float INV_PI = 0.31830988618f;
inline constexpr float HALF_PI = 1.57079632679f;
// As the default tolerance of the vector normalisers this is compared with a squared length, so it
// stands for a length of 1e-4.
inline constexpr float SMALL_NUMBER = 1.e-8f;
inline constexpr float KINDA_SMALL_NUMBER = 1.e-4f;
// Just below the largest finite float, about 3.4028e+38.
inline constexpr float BIG_NUMBER = 3.4e+38f;

struct FMath
{
  // A comparison with NaN is false, so B is returned whenever either argument is NaN: Max(NaN, 1)
  // is 1, but Max(1, NaN) is NaN. Min behaves the same way.
  template <typename T>
  static constexpr T Max(const T A, const T B) { return A >= B ? A : B; }
  template <typename T>
  static constexpr T Min(const T A, const T B) { return A <= B ? A : B; }
  template <typename T>
  static constexpr T Max3(const T A, const T B, const T C) { return Max(Max(A, B), C); }
  template <typename T>
  static constexpr T Min3(const T A, const T B, const T C) { return Min(Min(A, B), C); }
  template <typename T>
  static constexpr T Clamp(const T X, const T MinValue, const T MaxValue)
  {
    // A NaN X fails both comparisons and comes out as MaxValue. The lower bound is tested first,
    // so MinValue must not exceed MaxValue for the result to lie between them.
    return X < MinValue ? MinValue : (X < MaxValue ? X : MaxValue);
  }
  template <typename T>
  static constexpr T Abs(const T A) { return A >= T(0) ? A : -A; }
  template <typename T>
  static constexpr T Square(const T A) { return A * A; }
  // Alpha is not clamped: from 10 to 20, an Alpha of 1.5 gives 25. With an integer T and a float
  // Alpha the cast truncates, so halfway from 0 to 3 gives 1.
  template <typename T, typename U>
  static constexpr T Lerp(const T& A, const T& B, const U& Alpha) { return static_cast<T>(A + Alpha * (B - A)); }

  // --- conversions

  static int32 TruncToInt(float F) { return SaturateToInt(std::trunc(static_cast<double>(F))); }
  // Rounds towards negative infinity, unlike TruncToInt: -2.5 gives -3 here and -2 there.
  static int32 FloorToInt(float F) { return SaturateToInt(std::floor(static_cast<double>(F))); }
  static int32 CeilToInt(float F) { return SaturateToInt(std::ceil(static_cast<double>(F))); }
  // Rounds halves up: 2.5 gives 3, -2.5 gives -2.
  static int32 RoundToInt(float F) { return FloorToInt(F + 0.5f); }
  static float TruncToFloat(float F) { return std::trunc(F); }
  static float FloorToFloat(float F) { return std::floor(F); }
  static float CeilToFloat(float F) { return std::ceil(F); }
  // Rounds halves up as RoundToInt does, but stays a float and so has no int32 limit.
  static float RoundToFloat(float F) { return std::floor(F + 0.5f); }

  // --- functions

  static float Sqrt(float F) { return std::sqrt(F); }
  // Does not guard against 0, which gives infinity; the vector normalisers test the squared size
  // before calling it.
  static float InvSqrt(float F) { return 1.0f / std::sqrt(F); }
  static float Pow(float A, float B) { return std::pow(A, B); }
  static float Exp(float F) { return std::exp(F); }
  static float Loge(float F) { return std::log(F); }
  static float Sin(float F) { return std::sin(F); }
  static float Cos(float F) { return std::cos(F); }
  static float Tan(float F) { return std::tan(F); }
  // Rounding can push a computed sine or cosine slightly past 1, where asin and acos would return
  // NaN; the clamp turns such a value into exactly 1 or -1.
  static float Asin(float F) { return std::asin(Clamp(F, -1.0f, 1.0f)); }
  static float Acos(float F) { return std::acos(Clamp(F, -1.0f, 1.0f)); }
  static float Atan(float F) { return std::atan(F); }
  static float Atan2(float Y, float X) { return std::atan2(Y, X); }
  // Both pointers are written unconditionally, so neither may be null.
  static void SinCos(float* ScalarSin, float* ScalarCos, float Value)
  {
    *ScalarSin = std::sin(Value);
    *ScalarCos = std::cos(Value);
  }
  // Remainder of X / Y with the sign of X; 0 when Y is 0.
  static float Fmod(float X, float Y) { return Y == 0.0f ? 0.0f : std::fmod(X, Y); }

  // The result has the argument's type, so an integer argument truncates: 90 passed as an int
  // gives 1, while 90.0f gives about 1.5708.
  template <typename T>
  static constexpr T DegreesToRadians(const T& Degrees) { return Degrees * (PI / 180.0f); }
  template <typename T>
  static constexpr T RadiansToDegrees(const T& Radians) { return Radians * (180.0f / PI); }

  // Degrees brought into [-180, 180].
  static float UnwindDegrees(float A);

  static bool IsNaN(float F) { return std::isnan(F); }
  static bool IsFinite(float F) { return std::isfinite(F); }
  // The tolerance is absolute and inclusive. Neighbouring floats near 1 lie further apart than the
  // default, so at that size only identical values pass. NaN is never nearly equal to anything.
  static bool IsNearlyEqual(float A, float B, float ErrorTolerance = SMALL_NUMBER) { return Abs(A - B) <= ErrorTolerance; }
  static bool IsNearlyZero(float Value, float ErrorTolerance = SMALL_NUMBER) { return Abs(Value) <= ErrorTolerance; }

  // --- random numbers (one generator for the process, safe from any thread)

  static void RandInit(int32 Seed);
  // Uniform in [0, 1).
  static float FRand();
  // Uniform in [0, A) for A > 0, else 0.
  static int32 RandHelper(int32 A);
  // Uniform in [Min, Max], both included; Min when Max < Min.
  static int32 RandRange(int32 Min, int32 Max);
  // Uniform in [Min, Max).
  static float FRandRange(float Min, float Max) { return Min + (Max - Min) * FRand(); }
  // The argument types choose the overload: RandRange(0, 1) yields the integer 0 or 1,
  // RandRange(0.0f, 1.0f) a fraction below 1.
  static float RandRange(float Min, float Max) { return FRandRange(Min, Max); }

private:
  // Works in double because it holds every int32 exactly; as a float, the upper limit 2147483647
  // would round up to 2147483648.
  static int32 SaturateToInt(double Value)
  {
    // Tested first because NaN fails both range checks below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(Value))
    {
      return 0;
    }
    if (Value >= static_cast<double>(std::numeric_limits<int32>::max()))
    {
      return std::numeric_limits<int32>::max();
    }
    if (Value <= static_cast<double>(std::numeric_limits<int32>::min()))
    {
      return std::numeric_limits<int32>::min();
    }
    // Only values strictly between the two limits get here, so the cast is always defined.
    return static_cast<int32>(Value);
  }
};

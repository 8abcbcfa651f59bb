/*
 * Unwinds angles and draws random numbers. All random functions share one generator, built on
 * first use and guarded by its mutex, so what one thread draws depends on how the calls of other
 * threads interleave. RandInit restarts the sequence from a seed.
 */
#include "Math/MathUtility.h"

#include <mutex>
#include <random>

namespace
{
struct FRandomState
{
  std::mutex Mutex;
  std::mt19937 Generator{0x5eedu};
};

FRandomState& GetRandomState()
{
  static FRandomState State;
  return State;
}
}  // namespace

float FMath::UnwindDegrees(float A)
{
  // fmod keeps the sign of A and leaves a value inside (-360, 360), so one added or subtracted
  // turn is enough: 630 becomes 270, then -90.
  A = std::fmod(A, 360.0f);
  if (A > 180.0f)
  {
    A -= 360.0f;
  }
  else if (A < -180.0f)
  {
    A += 360.0f;
  }
  return A;
}

void FMath::RandInit(int32 Seed)
{
  FRandomState& State = GetRandomState();
  std::lock_guard<std::mutex> Lock(State.Mutex);
  State.Generator.seed(static_cast<uint32>(Seed));
}

float FMath::FRand()
{
  FRandomState& State = GetRandomState();
  uint32 Bits = 0;
  {
    std::lock_guard<std::mutex> Lock(State.Mutex);
    Bits = static_cast<uint32>(State.Generator());
  }
  // 24 random bits fill a float's mantissa exactly, so the result is never 1.
  return static_cast<float>(Bits >> 8) * (1.0f / 16777216.0f);
}

int32 FMath::RandHelper(int32 A)
{
  if (A <= 0)
  {
    return 0;
  }
  FRandomState& State = GetRandomState();
  std::lock_guard<std::mutex> Lock(State.Mutex);
  return std::uniform_int_distribution<int32>(0, A - 1)(State.Generator);
}

int32 FMath::RandRange(int32 Min, int32 Max)
{
  // An empty or single-value range returns without drawing, so the shared sequence does not
  // advance.
  if (Max <= Min)
  {
    return Min;
  }
  FRandomState& State = GetRandomState();
  std::lock_guard<std::mutex> Lock(State.Mutex);
  return std::uniform_int_distribution<int32>(Min, Max)(State.Generator);
}

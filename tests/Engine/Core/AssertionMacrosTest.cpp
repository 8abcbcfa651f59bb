/*
 * Checks the assertion macros: some end the process with a message, while ensure hands the
 * condition back and lets the caller go on.
 */
#include "Core.h"

#include <gtest/gtest.h>

TEST(AssertionMacros, CheckAbortsWithExpressionFileAndLine)
{
  EXPECT_DEATH(check(1 + 1 == 3), "1 \\+ 1 == 3.*AssertionMacrosTest.cpp.*Line: [0-9]+");
  EXPECT_DEATH(checkf(false, "value %d", 42), "value 42");
}

TEST(AssertionMacros, EnsureReturnsConditionAndReportsOnce)
{
  int Evaluations = 0;
  auto Fails = [&] { ++Evaluations; return false; };
  for (int i = 0; i < 3; ++i)
  {
    testing::internal::CaptureStderr();
    const bool bResult = ensure(Fails());
    const std::string Output = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(bResult);
    // Output is allowed only for i = 0, because one ensure site reports a single time.
    EXPECT_EQ(Output.empty(), i > 0) << Output;
  }
  EXPECT_EQ(Evaluations, 3);
  EXPECT_TRUE(ensureMsgf(true, "never %s", "shown"));
}

TEST(AssertionMacros, VerifyEvaluatesItsExpression)
{
  int Count = 0;
  verify(++Count == 1);
  EXPECT_EQ(Count, 1);
}

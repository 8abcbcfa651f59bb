// The shutdown's pre-exit steps: run once, in the order added, a name added again replacing its step.
#include "Misc/CoreDelegates.h"

#include <gtest/gtest.h>

#include <string>

TEST(CoreDelegatesTest, PreExitStepsRunOnceInOrder)
{
  std::string Ran;
  FCoreDelegates::AddOnPreExit(TEXT("Workers"), [&Ran] { Ran += "old;"; });
  FCoreDelegates::AddOnPreExit(TEXT("Encoder"), [&Ran] { Ran += "encoder;"; });
  FCoreDelegates::AddOnPreExit(TEXT("workers"), [&Ran] { Ran += "workers;"; });
  FCoreDelegates::AddOnPreExit(TEXT("Gone"), [&Ran] { Ran += "gone;"; });
  FCoreDelegates::RemoveOnPreExit(TEXT("Gone"));
  FCoreDelegates::BroadcastOnPreExit();
  EXPECT_EQ(Ran, "workers;encoder;");
  FCoreDelegates::BroadcastOnPreExit();
  EXPECT_EQ(Ran, "workers;encoder;");
}

/*
 * Checks which log messages get through, in what form, and from which threads. Messages go out
 * through UE_LOG and are read back from a capture object and, where the printed form matters, from
 * the standard error stream. Two categories made here differ in their runtime and compile-time
 * limits, which lets the tests tell the two kinds of filtering apart. A fatal message is tested in
 * a child process because it ends the program.
 */
#include "CoreTestPrinters.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The second argument is the starting runtime verbosity, the third the compile-time limit. This
// category starts at Warning but can be opened up to any level; the static one below can never go
// beyond Warning.
DECLARE_LOG_CATEGORY_EXTERN(LogTestQuiet, Warning, All);
DEFINE_LOG_CATEGORY(LogTestQuiet);
DEFINE_LOG_CATEGORY_STATIC(LogTestCompiledOut, Log, Warning);

namespace
{

// Counts how often a log argument is evaluated, so a dropped message can be shown to cost no
// argument work.
int32 CountedArgument(int32& Evaluations)
{
  ++Evaluations;
  return Evaluations;
}
}  // namespace

TEST(LogMacros, CaptureReceivesCategoryVerbosityAndFormattedText)
{
  FLogCapture Capture;
  testing::internal::CaptureStderr();
  UE_LOG(LogTemp, Warning, TEXT("ResolutionsArray.Width: %d And ResolutionsArray.Height: %d"), 1920, 1080);
  UE_LOG(LogTemp, Log, TEXT("%s %s"), TEXT("High resolution screenshot saved as"), TEXT("/截图/a.png"));
  const std::string Stderr = testing::internal::GetCapturedStderr();
  const std::vector<FLogCapture::FLine> Lines = Capture.Take();
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Lines[0].Category, "LogTemp");
  EXPECT_EQ(Lines[0].Verbosity, ELogVerbosity::Warning);
  EXPECT_EQ(Lines[0].Text, "ResolutionsArray.Width: 1920 And ResolutionsArray.Height: 1080");
  EXPECT_EQ(Lines[1].Verbosity, ELogVerbosity::Log);
  EXPECT_EQ(Lines[1].Text, "High resolution screenshot saved as /截图/a.png");
  // The printed line names the verbosity for Warning but leaves it out for plain Log, while the
  // captured text carries neither prefix nor line break.
  EXPECT_EQ(Stderr,
            "LogTemp:Warning: ResolutionsArray.Width: 1920 And ResolutionsArray.Height: 1080\n"
            "LogTemp: High resolution screenshot saved as /截图/a.png\n");
}

TEST(LogMacros, MessagesAboveTheVerbosityAreDroppedUnevaluated)
{
  FLogCapture Capture;
  int32 Evaluations = 0;
  UE_LOG(LogTestQuiet, Log, TEXT("dropped %d"), CountedArgument(Evaluations));
  UE_LOG(LogTestQuiet, Warning, TEXT("kept %d"), CountedArgument(Evaluations));
  UE_LOG(LogTestCompiledOut, Verbose, TEXT("compiled out %d"), CountedArgument(Evaluations));
  UE_LOG(LogTestCompiledOut, Error, TEXT("kept too"));
  // Of the three calls that use the counter only "kept" gets through, so the count is 1, as is the
  // number in its text.
  EXPECT_EQ(Evaluations, 1);

  // Raising the runtime level lets Verbose through, and lowering it to Error stops even a Warning.
  // The reset matters beyond this test, as the category is global and keeps its level.
  LogTestQuiet.SetVerbosity(ELogVerbosity::VeryVerbose);
  UE_LOG(LogTestQuiet, Verbose, TEXT("now shown"));
  LogTestQuiet.SetVerbosity(ELogVerbosity::Error);
  UE_LOG(LogTestQuiet, Warning, TEXT("now hidden"));
  LogTestQuiet.ResetVerbosity();

  // The runtime verbosity cannot go above the compile-time one.
  LogTestCompiledOut.SetVerbosity(ELogVerbosity::VeryVerbose);
  EXPECT_EQ(LogTestCompiledOut.GetVerbosity(), ELogVerbosity::Warning);
  EXPECT_EQ(LogTestQuiet.GetVerbosity(), ELogVerbosity::Warning);

  std::vector<std::string> Texts;
  for (const FLogCapture::FLine& Line : Capture.Take())
  {
    Texts.push_back(Line.Category + ":" + Line.Text);
  }
  EXPECT_EQ(Texts, (std::vector<std::string>{"LogTestQuiet:kept 1", "LogTestCompiledOut:kept too",
                                             "LogTestQuiet:now shown"}));
}

TEST(LogMacros, LinesFromManyThreadsArriveWhole)
{
  FLogCapture Capture;
  testing::internal::CaptureStderr();
  std::vector<std::thread> Threads;
  for (int32 Thread = 0; Thread < 4; ++Thread)
  {
    // Thread is captured by value because the loop goes on changing its own variable while the
    // workers run.
    Threads.emplace_back([Thread] {
      for (int32 Index = 0; Index < 200; ++Index)
      {
        UE_LOG(LogTemp, Display, TEXT("thread %d line %d"), Thread, Index);
      }
    });
  }
  for (std::thread& Thread : Threads)
  {
    Thread.join();
  }
  // Ends the redirection and drops the 800 printed lines, keeping them out of the test output.
  testing::internal::GetCapturedStderr();
  const std::vector<FLogCapture::FLine> Lines = Capture.Take();
  ASSERT_EQ(Lines.size(), 800u);
  // Lines of different threads may mix freely, so one counter per thread checks that its own lines
  // run from 0 without gaps or repeats.
  std::vector<int32> NextIndex(4, 0);
  for (const FLogCapture::FLine& Line : Lines)
  {
    int32 Thread = -1;
    int32 Index = -1;
    ASSERT_EQ(std::sscanf(Line.Text.c_str(), "thread %d line %d", &Thread, &Index), 2) << Line.Text;
    ASSERT_EQ(Index, NextIndex[Thread]++);  // each thread's lines in its own order
  }
}

TEST(LogMacrosDeathTest, FatalLogsThenAborts)
{
  // The statement runs in a child process, whose error output must match the pattern; the brackets
  // are escaped because it is a regular expression. Suites named with DeathTest run first in this
  // framework, before other tests start threads.
  EXPECT_DEATH(UE_LOG(LogTestQuiet, Fatal, TEXT("cannot continue: %s"), TEXT("reason")),
               "LogTestQuiet:Fatal: cannot continue: reason \\[File:.*LogMacrosTest.cpp\\]");
}

// "r.SetRes" values and the display modes the game is given.
#include "EngineLoop.h"
#include "RHI.h"

#include "Containers/StringConv.h"

#include <gtest/gtest.h>

// Checks how a resolution value is parsed, by a table of inputs, and how a raw list of display
// modes is sorted and reduced. The modes come from a source that stays installed between calls, so
// the second test sets it, queries it twice and takes it away again before checking the answer
// without one.
TEST(DisplayModesTest, SetResTakesASizeAndAnOptionalModeLetter)
{
  const struct
  {
    const char* Value;
    bool bValid;
    int32 X;
    int32 Y;
    bool bFullscreen;
    bool bHasMode;
  } Cases[] = {
    {"1280x720w", true, 1280, 720, false, true}, {"1920x1080f", true, 1920, 1080, true, true},
    {" 800x600 ", true, 800, 600, false, false}, {"800x", false, 0, 0, false, false},
    {"x600", false, 0, 0, false, false},         {"0x600", false, 0, 0, false, false},
    {"800by600", false, 0, 0, false, false},     {"800x600q", false, 0, 0, false, false},
  };
  for (const auto& Case : Cases)
  {
    SCOPED_TRACE(Case.Value);
    FIntPoint Size(0, 0);
    bool bFullscreen = false;
    bool bHasMode = false;
    ASSERT_EQ(FEngineLoop::ParseSetRes(FromUtf8(Case.Value), Size, bFullscreen, bHasMode), Case.bValid);
    if (Case.bValid)
    {
      EXPECT_EQ(Size, FIntPoint(Case.X, Case.Y));
      EXPECT_EQ(bFullscreen, Case.bFullscreen);
      // " 800x600 " and "1280x720w" both leave bFullscreen false; only bHasMode tells a missing
      // letter from "w".
      EXPECT_EQ(bHasMode, Case.bHasMode);
    }
  }
}

TEST(DisplayModesTest, ModesComeAscendingWithoutDuplicates)
{
  RHISetDisplayModesSource([] {
    return FScreenResolutionArray{{1920, 1080, 60}, {1280, 720, 60}, {1920, 1080, 30}, {2560, 1440, 60}, {1280, 720, 60}, {0, 0, 60}};
  });
  FScreenResolutionArray Modes;
  ASSERT_TRUE(RHIGetAvailableResolutions(Modes, true));
  // With refresh rates ignored, six entries shrink to three: 0x0 is dropped, and the repeats of
  // 1280x720 and 1920x1080 merge.
  ASSERT_EQ(Modes.Num(), 3);
  EXPECT_EQ(Modes[0].Width, 1280u);
  EXPECT_EQ(Modes[1].Width, 1920u);
  EXPECT_EQ(Modes[2].Height, 1440u);
  ASSERT_TRUE(RHIGetAvailableResolutions(Modes, false));
  // With rates kept, 1920x1080 counts twice, 30 before 60.
  ASSERT_EQ(Modes.Num(), 4);
  EXPECT_EQ(Modes[1].RefreshRate, 30u);
  RHISetDisplayModesSource(nullptr);
  EXPECT_FALSE(RHIGetAvailableResolutions(Modes, true));
  // The failed query also empties the array, which still held four modes.
  EXPECT_EQ(Modes.Num(), 0);
}

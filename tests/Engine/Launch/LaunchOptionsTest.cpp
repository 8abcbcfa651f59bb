// The program's command line: switches, sizes, console commands, the input script and the
// content folder; and the arguments it refuses.
#include "LaunchOptions.h"

#include "Containers/StringConv.h"

#include <gtest/gtest.h>

namespace
{
// Passes lists of arguments to the command-line parser and checks the options it fills in or the
// error text it gives. The lists hold no program name, only the arguments. One options object goes
// through two parses in a row, which shows that nothing of the first is carried into the second.
TArray<FString> Args(std::initializer_list<const char*> List)
{
  TArray<FString> Out;
  for (const char* Arg : List)
  {
    Out.Add(FromUtf8(Arg));
  }
  return Out;
}
}  // namespace

TEST(LaunchOptionsTest, ReadsTheEngineStyleCommandLine)
{
  FLaunchOptions Options;
  FString Error;
  // "-resx" and "-ResY" are both taken, so the case of an option's name does not matter.
  ASSERT_TRUE(FLaunchOptions::Parse(Args({"-headless", "-resx=640", "-ResY=360", "-ExecCmds=\"r.SetRes 800x600w,  HighResShot 2 ,,\"",
                                          "-InputScript=/tmp/walk.txt", "-ContentDir=/data/Content"}),
                                    Options, Error))
      << TCHAR_TO_UTF8(*Error);
  EXPECT_TRUE(Options.bHeadless);
  EXPECT_EQ(Options.ResX, 640);
  EXPECT_EQ(Options.ResY, 360);
  // Without its quotes the value splits at the commas into four pieces; the last two are empty and
  // dropped, and the others lose their outer spaces.
  ASSERT_EQ(Options.ExecCmds.Num(), 2);
  EXPECT_EQ(Options.ExecCmds[0], TEXT("r.SetRes 800x600w"));
  EXPECT_EQ(Options.ExecCmds[1], TEXT("HighResShot 2"));
  EXPECT_EQ(Options.InputScript, TEXT("/tmp/walk.txt"));
  EXPECT_EQ(Options.ContentDir, TEXT("/data/Content"));

  // The later of -windowed and -fullscreen wins.
  ASSERT_TRUE(FLaunchOptions::Parse(Args({"-fullscreen", "-windowed"}), Options, Error));
  EXPECT_TRUE(Options.bWindowed);
  EXPECT_FALSE(Options.bFullscreen);
  // The parse before set bHeadless and a ResX of 640 in this same object; both are back at their
  // defaults.
  EXPECT_FALSE(Options.bHeadless);
  EXPECT_EQ(Options.ResX, 0);
}

TEST(LaunchOptionsTest, RefusesWhatItDoesNotKnow)
{
  // Sizes fail below 1, above 16384, when empty and with letters after the digits; a plain switch
  // takes no value.
  const struct
  {
    const char* Arg;
    const char* ErrorPart;
  } Cases[] = {
    {"-ResX=0", "-ResX=0"},
    {"-ResY=720p", "-ResY=720p"},
    {"-ResX=99999", "1 to 16384"},
    {"-ResX=", "-ResX="},
    {"-nosound", "Unknown option"},
    {"-headless=1", "Unknown option"},
    {"map.json", "Unknown argument"},
  };
  for (const auto& Case : Cases)
  {
    SCOPED_TRACE(Case.Arg);
    FLaunchOptions Options;
    FString Error;
    EXPECT_FALSE(FLaunchOptions::Parse(Args({Case.Arg}), Options, Error));
    EXPECT_NE(ToUtf8(Error).find(Case.ErrorPart), std::string::npos) << TCHAR_TO_UTF8(*Error);
  }
}

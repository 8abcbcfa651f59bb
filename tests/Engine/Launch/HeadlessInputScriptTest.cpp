// The headless input script: its lines, their order on the clock, and the lines it refuses.
#include "HeadlessInputScript.h"

#include "Containers/StringConv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using EKind = FScriptedInputEvent::EKind;

// Parses scripts given as text and plays them into a recorder that turns each event into one
// string, so a whole playback compares as a list. The test passes in the clock's time, and the
// script remembers what it has played, so each call goes on where the last one stopped. Faulty
// lines are then tried one by one, for the message they give and for the number of events left
// afterwards.
struct FRecorder : IScriptedInputTarget
{
  std::vector<std::string> Played;
  void Play(const FScriptedInputEvent& Event) override
  {
    // The kind is printed as its number, so the expected strings depend on the order of EKind.
    // Positions are rounded to whole numbers: 320.5 is recorded as 320. An event without text
    // leaves a space at the end of its string.
    Played.push_back(ToUtf8(FString::Printf(TEXT("%.2f %d %s %.0f,%.0f %.1f %s"), Event.Time, static_cast<int32>(Event.Kind),
                                            *Event.Key.ToString(), Event.Position.X, Event.Position.Y, Event.WheelDelta,
                                            *Event.Text)));
  }
};

FHeadlessInputScript Parsed(const char* Text)
{
  FHeadlessInputScript Script;
  FString Error;
  // A fatal assertion cannot be used in a function that returns a value, so a failed parse is
  // recorded and the script is still returned.
  EXPECT_TRUE(Script.Parse(FromUtf8(Text), Error)) << TCHAR_TO_UTF8(*Error);
  return Script;
}
}  // namespace

TEST(HeadlessInputScriptTest, PlaysEachEventOnceWhenTheClockReachesIt)
{
  // The lines mix leading spaces, a tab and an empty line, and the first event is not the
  // earliest. "#" opens a comment at the start of a line, but stays part of the text in "路径 #1".
  FHeadlessInputScript Script = Parsed("# a walk\n"
                                       "  2.0 keyup W\n"
                                       "0.5\tkeydown W\n"
                                       "\n"
                                       "2.0 mousedown LeftMouseButton 320 180\n"
                                       "2.0 mouseup LeftMouseButton 320.5 180\n"
                                       "2.5 wheel 10 20 -1\n"
                                       "3 type 路径 #1\n"
                                       "4 console HighResShot 640x360\n"
                                       "4 mousemove 1 2\n");
  // The end is the time of the latest event, here 4.0.
  EXPECT_DOUBLE_EQ(Script.GetEndTime(), 4.0);
  FRecorder Recorder;
  Script.PlayUntil(0.4, Recorder);
  EXPECT_TRUE(Recorder.Played.empty());
  Script.PlayUntil(2.0, Recorder);
  // The same time again must add nothing: events at exactly 2.0 were already due in the call
  // before.
  Script.PlayUntil(2.0, Recorder);
  // Lines of one time play in file order, after the earlier times.
  EXPECT_EQ(Recorder.Played, (std::vector<std::string>{
                                 "0.50 0 W 0,0 0.0 ",
                                 "2.00 1 W 0,0 0.0 ",
                                 "2.00 3 LeftMouseButton 320,180 0.0 ",
                                 "2.00 4 LeftMouseButton 320,180 0.0 ",
                             }));
  EXPECT_FALSE(Script.IsFinished());
  // Emptied so that the next comparison holds only what the later call plays.
  Recorder.Played.clear();
  // One large step past the end plays all that is left, still in order of time.
  Script.PlayUntil(10.0, Recorder);
  EXPECT_EQ(Recorder.Played, (std::vector<std::string>{
                                 "2.50 5 None 10,20 -1.0 ",
                                 "3.00 6 None 0,0 0.0 路径 #1",
                                 "4.00 7 None 0,0 0.0 HighResShot 640x360",
                                 "4.00 2 None 1,2 0.0 ",
                             }));
  EXPECT_TRUE(Script.IsFinished());
}

TEST(HeadlessInputScriptTest, RefusesALineThatIsNotAnEventAndKeepsNothing)
{
  // ErrorPart needs to be only a piece of the message. The first row also fixes the line number:
  // the faulty line is the second, after a good one.
  const struct
  {
    const char* Line;
    const char* ErrorPart;
  } Cases[] = {
    {"-1 keydown W", "line 2: the time \"-1\""},
    {"soon keydown W", "the time \"soon\""},
    {"nan keydown W", "the time \"nan\""},
    {"1 keydown Banana", "\"Banana\" is not a key"},
    {"1 keydown LeftMouseButton", "is not a key"},
    {"1 mousedown W 1 2", "\"W\" is not a mouse button"},
    {"1 mousemove 1", "the y position \"\""},
    {"1 wheel 1 2 up", "the wheel's turn \"up\""},
    {"1 keyup W now", "unexpected \"now\""},
    {"1 console", "\"console\" needs a text"},
    {"1 jump", "\"jump\" is not an event"},
  };
  for (const auto& Case : Cases)
  {
    SCOPED_TRACE(Case.Line);
    FHeadlessInputScript Script = Parsed("0 keydown W");
    FString Error;
    EXPECT_FALSE(Script.Parse(FromUtf8(std::string("0 keyup W\n") + Case.Line), Error));
    EXPECT_NE(ToUtf8(Error).find(Case.ErrorPart), std::string::npos) << TCHAR_TO_UTF8(*Error);
    // The one event is from the first parse. A script emptied by the failure would hold 0, and one
    // that had added the good line would hold 2.
    EXPECT_EQ(Script.GetEvents().Num(), 1);
  }
  FHeadlessInputScript Script;
  FString Error;
  EXPECT_FALSE(Script.LoadFile(TEXT("/nonexistent/walk.txt"), Error));
  EXPECT_NE(ToUtf8(Error).find("cannot be read"), std::string::npos) << TCHAR_TO_UTF8(*Error);
}

/*
 * Drives the console manager as a user would, by passing it whole command lines. The first word of
 * a line is looked up without regard to case; a variable then takes the rest as its value, and a
 * command gets the remaining words as arguments. The manager is shared by the tests, so the
 * fixture clears its record of lines and removes the test names after each one. Log capture shows
 * what the console answers.
 */
#include "CoreTestSupport.h"

#include "HAL/IConsoleManager.h"

#include <gtest/gtest.h>

namespace
{
// Clears the record of lines and removes what a test registered.
class Console : public testing::Test
{
protected:
  IConsoleManager& Manager = IConsoleManager::Get();

  void SetUp() override
  {
    Manager.ClearExecutedCommands();
    Manager.RegisterConsoleVariable(TEXT("test.Percentage"), 100.0f, TEXT("a percentage"));
    Manager.RegisterConsoleVariable(TEXT("test.Res"), FString(), TEXT("a resolution"));
  }
  void TearDown() override
  {
    // The list covers the names of all tests in this fixture, so unregistering must accept a name
    // that the current test never added. A new test that registers another name has to add it
    // here, or it stays behind for later tests.
    for (const TCHAR* Name : {TEXT("test.Int"), TEXT("test.Float"), TEXT("test.Text"), TEXT("Test.Shot"),
                              TEXT("test.Once"), TEXT("test.Percentage"), TEXT("test.Res")})
    {
      Manager.UnregisterConsoleObject(Name);
    }
    Manager.ClearExecutedCommands();
  }
};
}  // namespace

TEST_F(Console, AVariableIsSetThroughACommandLine)
{
  IConsoleVariable* Percentage = Manager.FindConsoleVariable(TEXT("test.Percentage"));
  ASSERT_NE(Percentage, nullptr);
  EXPECT_EQ(Percentage->GetInt(), 100);

  EXPECT_TRUE(Manager.ProcessUserConsoleInput(TEXT("test.Percentage 80")));
  EXPECT_EQ(Percentage->GetInt(), 80);
  // Blanks around the line and between name and value are skipped, and the name matches in any
  // case.
  EXPECT_TRUE(Manager.ProcessUserConsoleInput(TEXT("  TEST.PERCENTAGE   150  ")));
  EXPECT_EQ(Percentage->GetInt(), 150);
  EXPECT_EQ(Manager.FindConsoleVariable(TEXT("test.percentage")), Percentage);

  const TArray<FString> Lines = Manager.GetExecutedCommands();
  ASSERT_EQ(Lines.Num(), 2);
  // The record keeps the typed case and the inner blanks but drops the outer ones. The comparison
  // names its case rule because FString's == ignores case.
  EXPECT_TRUE(Lines[0].Equals(TEXT("test.Percentage 80"), ESearchCase::CaseSensitive));
  EXPECT_TRUE(Lines[1].Equals(TEXT("TEST.PERCENTAGE   150"), ESearchCase::CaseSensitive));

  ASSERT_TRUE(Manager.ProcessUserConsoleInput(TEXT("test.Res 1920x1080")));
  EXPECT_EQ(Manager.FindConsoleVariable(TEXT("test.Res"))->GetString(), FString(TEXT("1920x1080")));
}

TEST_F(Console, VariablesConvertBetweenTypes)
{
  IConsoleVariable* Int = Manager.RegisterConsoleVariable(TEXT("test.Int"), 7, TEXT("an integer"));
  IConsoleVariable* Float = Manager.RegisterConsoleVariable(TEXT("test.Float"), 2.5f, TEXT("a float"));
  IConsoleVariable* Text = Manager.RegisterConsoleVariable(TEXT("test.Text"), FString(TEXT("12.75x")), TEXT("a text"));
  ASSERT_TRUE(Int && Float && Text);
  EXPECT_EQ(FString(Int->GetHelp()), FString(TEXT("an integer")));

  struct FCase
  {
    IConsoleVariable* Variable;
    const TCHAR* Input;
    int32 Int;
    float Float;
    const TCHAR* String;
  };
  // An integer variable loses the fraction when it is set, so "12.9" reads back as 12.0 even as a
  // float. A text variable keeps its text and parses it on reading. 1e20 does not fit an int32 and
  // clamps to the maximum. A null String skips the text comparison.
  const FCase Cases[] = {
    {Int, TEXT("42"), 42, 42.0f, TEXT("42")},
    {Int, TEXT("12.9"), 12, 12.0f, TEXT("12")},
    {Int, TEXT("abc"), 0, 0.0f, TEXT("0")},
    {Float, TEXT("1.5"), 1, 1.5f, TEXT("1.5")},
    {Float, TEXT("-2.75"), -2, -2.75f, TEXT("-2.75")},
    {Float, TEXT("1e20"), MAX_int32, 1e20f, nullptr},
    {Float, TEXT("nan"), 0, 0.0f, nullptr},
    {Text, TEXT("12.75x"), 12, 12.75f, TEXT("12.75x")},
    {Text, TEXT("天气 晴天"), 0, 0.0f, TEXT("天气 晴天")},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(ToUtf8(FString(Case.Input)));
    // The cases reuse three variables, so each Set must fully replace what the previous case left.
    Case.Variable->Set(Case.Input);
    EXPECT_EQ(Case.Variable->GetInt(), Case.Int);
    // NaN equals nothing, itself included, so the float comparison would fail; only the integer
    // reading of 0 is checked.
    if (FString(Case.Input) != TEXT("nan"))
    {
      EXPECT_FLOAT_EQ(Case.Variable->GetFloat(), Case.Float);
    }
    if (Case.String)
    {
      EXPECT_EQ(Case.Variable->GetString(), FString(Case.String));
    }
  }

  // A text variable takes the rest of the line as it stands.
  ASSERT_TRUE(Manager.ProcessUserConsoleInput(TEXT("test.Text  two words ")));
  EXPECT_EQ(Text->GetString(), FString(TEXT("two words")));

  // Registering again keeps the first variable and its value.
  Int->Set(5);
  // Neither the other case of the name nor the new default 9 matters: the same pointer comes back
  // and the value stays 5.
  EXPECT_EQ(Manager.RegisterConsoleVariable(TEXT("TEST.INT"), 9, TEXT("again")), Int);
  EXPECT_EQ(Int->GetInt(), 5);
}

TEST_F(Console, CommandsGetTheWordsOfTheLine)
{
  TArray<FString> Received;
  int32 Calls = 0;
  // The lambda refers to locals of this test, so the command must not run after the test body
  // ends; TearDown removes it before the next test.
  IConsoleCommand* Command = Manager.RegisterConsoleCommand(
    TEXT("Test.Shot"), TEXT("takes a picture"),
    FConsoleCommandWithArgsDelegate::CreateLambda([&](const TArray<FString>& Args) {
      Received = Args;
      ++Calls;
    }));
  ASSERT_NE(Command, nullptr);

  EXPECT_TRUE(Manager.ProcessUserConsoleInput(TEXT("test.shot 4096x2048  extra")));
  // The command's own name is not among the arguments, and the double blank adds no empty word.
  ASSERT_EQ(Received.Num(), 2);
  EXPECT_EQ(Received[0], FString(TEXT("4096x2048")));
  EXPECT_EQ(Received[1], FString(TEXT("extra")));
  EXPECT_TRUE(Manager.ProcessUserConsoleInput(TEXT("Test.Shot")));
  EXPECT_EQ(Received.Num(), 0);
  EXPECT_EQ(Calls, 2);

  // A name that is taken is not registered again, neither as a command nor as a variable.
  EXPECT_EQ(Manager.RegisterConsoleCommand(TEXT("TEST.SHOT"), TEXT(""), FConsoleCommandWithArgsDelegate()), nullptr);
  // A variable name registered twice returns the first variable, but a name held by a command has
  // no variable to return, so the result is null.
  EXPECT_EQ(Manager.RegisterConsoleVariable(TEXT("Test.Shot"), 1, TEXT("")), nullptr);
  EXPECT_EQ(Manager.FindConsoleVariable(TEXT("Test.Shot")), nullptr);
}

TEST_F(Console, CommandMayUnregisterItself)
{
  int32 Calls = 0;
  // The command removes itself while its own delegate is running, so the manager has to keep that
  // delegate alive until the call returns.
  Manager.RegisterConsoleCommand(TEXT("test.Once"), TEXT("runs once"),
                                 FConsoleCommandWithArgsDelegate::CreateLambda([&](const TArray<FString>&) {
                                   ++Calls;
                                   IConsoleManager::Get().UnregisterConsoleObject(TEXT("test.Once"));
                                 }));
  EXPECT_TRUE(Manager.ProcessUserConsoleInput(TEXT("test.Once")));
  // The capture starts after the successful run, so the one line counted below comes from the
  // failed lookup.
  FLogCapture Log;
  EXPECT_FALSE(Manager.ProcessUserConsoleInput(TEXT("test.Once")));
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Log.Take().size(), 1u);
}

TEST_F(Console, UnknownCommandsAreLoggedAndRecorded)
{
  FLogCapture Log;
  EXPECT_FALSE(Manager.ProcessUserConsoleInput(TEXT("NoSuchCommand 1 2")));
  const std::vector<FLogCapture::FLine> Lines = Log.Take();
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_EQ(Lines[0].Category, "LogConsoleResponse");
  EXPECT_EQ(Lines[0].Text, "Command not recognized: NoSuchCommand 1 2");

  // A bare variable name shows its value and changes nothing.
  EXPECT_TRUE(Manager.ProcessUserConsoleInput(TEXT("test.Percentage")));
  // Take also empties the capture, so this holds only what was logged since the previous call.
  const std::vector<FLogCapture::FLine> Shown = Log.Take();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Text, "test.Percentage = \"100.0\"");

  // Blank lines are neither run nor recorded.
  EXPECT_FALSE(Manager.ProcessUserConsoleInput(TEXT("   ")));
  EXPECT_FALSE(Manager.ProcessUserConsoleInput(nullptr));
  EXPECT_TRUE(Log.Take().empty());
  const TArray<FString> Recorded = Manager.GetExecutedCommands();
  // The unknown command and the bare variable name are recorded; the blank and the null line are
  // not. Being recorded therefore does not mean that a line was run.
  ASSERT_EQ(Recorded.Num(), 2);
  EXPECT_EQ(Recorded[0], FString(TEXT("NoSuchCommand 1 2")));
}

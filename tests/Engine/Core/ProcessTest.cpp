// Child processes: the parameter string split as on the Windows command line, arguments with
// blanks, quotes and Chinese text, exit codes, the working folder, standard input, failures,
// termination and reaping; the browsers in headless runs; where the program is.
#include "CoreTestPrinters.h"
#include "PlatformTestUtils.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// POSIX leaves the declaration of environ to the program. It passes our environment on to the
// child that one test spawns itself.
extern char** environ;

namespace
{
// The build must define the macro as the path of a small helper program. The first word of its
// parameters, such as argv, cwd, stdin or sleep, chooses what it does.
const FString Helper = FromUtf8(PROCESS_TEST_HELPER);

// Shortens CreateProc for the tests that need no output pipe. Failure shows only in the returned
// handle, so callers must check IsValid.
FProcHandle Start(const FString& Program, const FString& Parms, const TCHAR* WorkingFolder = nullptr,
                  uint32* OutProcessID = nullptr)
{
  return FPlatformProcess::CreateProc(*Program, *Parms, false, false, true, OutProcessID, 0, WorkingFolder, nullptr);
}

// Waits first, because a running child has no exit code yet. The start value -1000 lies outside
// the 0 to 255 of a normal exit status, so a code that was never written cannot pass for a real
// one.
int32 WaitForCode(FProcHandle& Handle)
{
  FPlatformProcess::WaitForProc(Handle);
  int32 Code = -1000;
  EXPECT_TRUE(FPlatformProcess::GetProcReturnCode(Handle, &Code));
  return Code;
}

// Each NUL ends one part, so an empty argument is kept: "a", NUL, NUL gives "a" and "". Bytes
// after the last NUL are dropped, and empty content gives no parts.
std::vector<std::string> SplitNulTerminated(const std::string& Content)
{
  std::vector<std::string> Parts;
  size_t Start = 0;
  for (size_t End; (End = Content.find('\0', Start)) != std::string::npos; Start = End + 1)
  {
    Parts.push_back(Content.substr(Start, End - Start));
  }
  return Parts;
}

// 'Z' for a zombie, 0 when the process is gone.
char ProcessState(pid_t Pid)
{
  std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
  std::string Line;
  // A process that is gone has no stat file, so the read fails and the answer is 0.
  if (!std::getline(Stat, Line) || Line.rfind(')') == std::string::npos)
  {
    return 0;
  }
  // The line reads like "42 (name) S 1". The name may itself hold blanks and brackets, so the
  // search runs from the end: the state stands two characters after the last closing bracket.
  return Line[Line.rfind(')') + 2];
}
}  // namespace

TEST(PlatformProcessTest, ParametersSplitAsOnTheWindowsCommandLine)
{
  struct FCase
  {
    const char* Parms;
    std::vector<std::string> Arguments;
  };
  // Backslashes are special only before a double quote. There each pair gives one backslash, and
  // an odd one left over makes the quote literal: three backslashes and a quote give one backslash
  // and a quote. In "a\\b" without a quote both stay. Two quotes inside a quoted part give one,
  // and a quoted part left open runs to the end.
  const FCase Cases[] = {
    {"", {}},
    {"   ", {}},
    {"a b\tc", {"a", "b", "c"}},
    {"  lead  trail  ", {"lead", "trail"}},
    {R"("a b" c)", {"a b", "c"}},
    {R"(a"b c"d)", {"ab cd"}},
    {R"("")", {""}},
    {R"(x "" y)", {"x", "", "y"}},
    {R"("a""b")", {"a\"b"}},
    {R"(\"a)", {"\"a"}},
    {R"(\\"a b")", {"\\a b"}},
    {R"(\\\"a)", {"\\\"a"}},
    {R"(a\\b c\)", {"a\\\\b", "c\\"}},
    {R"("c:\temp\\" next)", {"c:\\temp\\", "next"}},
    {R"("c:\temp\" next)", {"c:\\temp\" next"}},
    {R"("open to the end)", {"open to the end"}},
    {R"(中文 "带 空格")", {"中文", "带 空格"}},
    {R"(-i \\.\Pipe\20240101120000 -framerate 30 Lumarelle_20240101120000.mp4)",
     {"-i", "\\\\.\\Pipe\\20240101120000", "-framerate", "30", "Lumarelle_20240101120000.mp4"}},
  };
  for (const FCase& Case : Cases)
  {
    const TArray<FString> Split = FPlatformProcess::SplitCommandLine(FromUtf8(Case.Parms));
    std::vector<std::string> Got;
    for (const FString& Argument : Split)
    {
      Got.push_back(ToUtf8(Argument));
    }
    EXPECT_EQ(Got, Case.Arguments) << "parameters: " << Case.Parms;
  }
}

TEST(PlatformProcessTest, BuiltCommandLineSplitsBackExactly)
{
  // These are arguments that break when they are simply joined with blanks. An empty one needs a
  // pair of quotes to be seen at all. In a quoted one that ends in a backslash, that backslash
  // must be doubled, or it would escape the closing quote.
  const std::vector<std::vector<std::string>> Cases = {
    {},
    {"plain"},
    {"with space", "tab\there"},
    {""},
    {"", "", "x"},
    {"say \"hi\""},
    {"\""},
    {"C:\\Program Files\\"},
    {"trailing\\"},
    {"a\\\\\"b", "\\\\"},
    {"\\\\server\\share", "back\\slash"},
    {"中文 空格", "-o/tmp/a b", "$HOME|*;`id`"},
    {"\\.\\Pipe\\20261219051700", "-framerate", "30"},
    {"\"\"", " ", "\\ \""},
  };
  for (const std::vector<std::string>& Arguments : Cases)
  {
    TArray<FString> Vector;
    std::string Shown;
    for (const std::string& Argument : Arguments)
    {
      Vector.Add(FromUtf8(Argument));
      // The brackets keep empty arguments and blanks at the ends visible in a failure message.
      Shown += "[" + Argument + "]";
    }
    SCOPED_TRACE(Shown);
    const FString Line = FPlatformProcess::BuildCommandLine(Vector);
    std::vector<std::string> Back;
    for (const FString& Argument : FPlatformProcess::SplitCommandLine(Line))
    {
      Back.push_back(ToUtf8(Argument));
    }
    EXPECT_EQ(Back, Arguments) << ToUtf8(Line);
  }
  // Plain words stay as they are; others are quoted.
  EXPECT_EQ(ToUtf8(FPlatformProcess::BuildCommandLine({TEXT("2"), TEXT("/a b/shot.png")})), "2 \"/a b/shot.png\"");
}

TEST(PlatformProcessTest, OutputPipeCarriesTheChildsOutputAndErrors)
{
  void* ReadEnd = nullptr;
  void* WriteEnd = nullptr;
  ASSERT_TRUE(FPlatformProcess::CreatePipe(ReadEnd, WriteEnd));
  ASSERT_NE(ReadEnd, nullptr);
  ASSERT_NE(WriteEnd, nullptr);
  // Nothing written yet: the read returns at once.
  EXPECT_TRUE(FPlatformProcess::ReadPipe(ReadEnd).IsEmpty());

  // A long output, more than the pipe holds, read while the child runs.
  const std::string Long(100000, 'x');
  // The 100000 characters exceed the usual 64 KiB of a Linux pipe, so the child can block until
  // somebody reads. Waiting for its end before reading would leave both sides stuck.
  FProcHandle Handle = FPlatformProcess::CreateProc(*Helper, *FPlatformProcess::BuildCommandLine({TEXT("print"), FromUtf8(Long + "中文"), TEXT("错误\n")}),
                                                    false, false, true, nullptr, 0, nullptr, WriteEnd);
  ASSERT_TRUE(Handle.IsValid());
  FString Output;
  while (FPlatformProcess::IsProcRunning(Handle))
  {
    Output += FPlatformProcess::ReadPipe(ReadEnd);
    FPlatformProcess::Sleep(0.001f);
  }
  // The child may write between the last read in the loop and its end, so one more read fetches
  // the rest.
  Output += FPlatformProcess::ReadPipe(ReadEnd);
  EXPECT_EQ(WaitForCode(Handle), 0);
  EXPECT_EQ(ToUtf8(Output), Long + "中文错误\n");

  // Only write ends of live pipes are taken; reads of a closed end give nothing.
  EXPECT_FALSE(FPlatformProcess::CreateProc(*Helper, TEXT("sleep"), false, false, true, nullptr, 0, nullptr, ReadEnd).IsValid());
  FPlatformProcess::ClosePipe(ReadEnd, WriteEnd);
  EXPECT_FALSE(FPlatformProcess::CreateProc(*Helper, TEXT("sleep"), false, false, true, nullptr, 0, nullptr, WriteEnd).IsValid());
  EXPECT_TRUE(FPlatformProcess::ReadPipe(ReadEnd).IsEmpty());
  void* InputRead = nullptr;
  void* InputWrite = nullptr;
  // With true as the third argument no pipe is made and the call reports failure.
  EXPECT_FALSE(FPlatformProcess::CreatePipe(InputRead, InputWrite, true));
}

TEST(PlatformProcessTest, ChildGetsBlanksQuotesAndChineseAndItsExitCodeComesBack)
{
  // No shell sees the arguments: characters a shell would expand arrive as written.
  FTempFolder Temp;
  const std::string Out = Temp.File("参数.bin");
  // The helper gets the output file, the exit code 7 and then the arguments to write down. The
  // text is split by the Windows rules, so the escaped quotes around hi arrive as plain quotes,
  // and the empty pair of quotes as an empty argument.
  const FString Parms = FromUtf8("argv \"" + Out + "\" 7 plain \"with space\" \"say \\\"hi\\\"\" 中文 \"中文 空格\" \"\" $HOME|*;`id`");
  uint32 ProcessId = 0;
  FProcHandle Handle = Start(Helper, Parms, nullptr, &ProcessId);
  ASSERT_TRUE(Handle.IsValid());
  EXPECT_NE(ProcessId, 0u);

  EXPECT_EQ(WaitForCode(Handle), 7);
  EXPECT_FALSE(FPlatformProcess::IsProcRunning(Handle));
  // NUL-terminated parts show exactly where each argument ends, which blanks or line breaks could
  // not.
  EXPECT_EQ(SplitNulTerminated(ReadWholeFile(Out)),
            (std::vector<std::string>{"plain", "with space", "say \"hi\"", "中文", "中文 空格", "", "$HOME|*;`id`"}));
  // Closing makes the handle invalid, while waiting for the end above left it usable for more
  // queries.
  FPlatformProcess::CloseProc(Handle);
  EXPECT_FALSE(Handle.IsValid());
}

TEST(PlatformProcessTest, RelativeProgramIsResolvedBeforeTheWorkingFolderChanges)
{
  FTempFolder Temp;
  const std::filesystem::path HelperPath(PROCESS_TEST_HELPER);
  const std::filesystem::path Before = std::filesystem::current_path();
  // The helper is then reachable as "./name" from here, but not from the child's working folder.
  // The start works only if the path is resolved against our folder first.
  std::filesystem::current_path(HelperPath.parent_path());
  FProcHandle Handle = Start(FromUtf8("./" + HelperPath.filename().string()),
                             FromUtf8("cwd \"" + Temp.File("cwd.txt") + "\""), *FromUtf8(Temp.Path));
  // Put back before the first assertion, so a failure cannot leave the whole test program in
  // another folder.
  std::filesystem::current_path(Before);
  ASSERT_TRUE(Handle.IsValid());
  EXPECT_EQ(WaitForCode(Handle), 0);
  // The child reports its folder with links resolved, so the expected path is made canonical as
  // well.
  EXPECT_EQ(ReadWholeFile(Temp.File("cwd.txt")), std::filesystem::canonical(Temp.Path).string());
}

TEST(PlatformProcessTest, ProgramWithoutSlashIsFoundOnPath)
{
  FProcHandle Success = Start(TEXT("true"), TEXT(""));
  // Both children are started before either is waited for, which shows that each handle keeps its
  // own exit code.
  FProcHandle Failure = Start(TEXT("false"), TEXT(""));
  ASSERT_TRUE(Success.IsValid());
  ASSERT_TRUE(Failure.IsValid());
  EXPECT_EQ(WaitForCode(Success), 0);
  EXPECT_EQ(WaitForCode(Failure), 1);
}

TEST(PlatformProcessTest, StandardInputIsEmpty)
{
  FTempFolder Temp;
  // Our own standard input holds data for a moment: the child must not see it.
  int Pipe[2];
  ASSERT_EQ(pipe(Pipe), 0);
  ASSERT_EQ(write(Pipe[1], "leak", 4), 4);
  // With the write end closed, a child that wrongly inherited this pipe would read "leak" and then
  // reach the end. The test would fail instead of hanging.
  close(Pipe[1]);
  const int SavedStdin = dup(STDIN_FILENO);
  dup2(Pipe[0], STDIN_FILENO);
  close(Pipe[0]);
  FProcHandle Handle = Start(Helper, FromUtf8("stdin \"" + Temp.File("stdin.bin") + "\""));
  // Our standard input is swapped only around the start and put back before any assertion can
  // leave the test.
  dup2(SavedStdin, STDIN_FILENO);
  close(SavedStdin);

  ASSERT_TRUE(Handle.IsValid());
  EXPECT_EQ(WaitForCode(Handle), 0);
  // ReadWholeFile also gives an empty string for a missing file, so the file must be shown to
  // exist before its emptiness means anything.
  EXPECT_TRUE(std::filesystem::exists(Temp.File("stdin.bin")));
  EXPECT_EQ(ReadWholeFile(Temp.File("stdin.bin")), "");
}

TEST(PlatformProcessTest, FailuresGiveAnInvalidHandle)
{
  FTempFolder Temp;
  {
    // The inner block closes the file, so its text is written and no write handle is open when the
    // program is started.
    std::ofstream NotAProgram(Temp.File("notes.txt"));
    NotAProgram << "not a program\n";
  }
  chmod(Temp.File("notes.txt").c_str(), 0644);
  // Its address serves as a pointer that is not null but did not come from CreatePipe.
  int PipeEnd = 0;
  struct FCase
  {
    const char* What;
    FString Program;
    FString WorkingFolder;
    void* Pipe;
  };
  const FCase Cases[] = {
    {"missing program", FromUtf8(Temp.File("Lumarelle.exe")), FString(), nullptr},
    {"missing program on PATH", TEXT("no-such-program-vr"), FString(), nullptr},
    {"not executable", FromUtf8(Temp.File("notes.txt")), FString(), nullptr},
    {"a folder", FromUtf8(Temp.Path), FString(), nullptr},
    {"missing working folder", Helper, FromUtf8(Temp.File("missing")), nullptr},
    {"not a pipe of CreatePipe", Helper, FString(), &PipeEnd},
  };
  for (const FCase& Case : Cases)
  {
    // Starts as a value other than 0, so the check shows that a failed start sets the id to 0.
    uint32 ProcessId = 1234;
    FProcHandle Handle = FPlatformProcess::CreateProc(*Case.Program, TEXT("sleep"), false, false, true, &ProcessId, 0,
                                                      *Case.WorkingFolder, Case.Pipe);
    EXPECT_FALSE(Handle.IsValid()) << Case.What;
    EXPECT_EQ(ProcessId, 0u) << Case.What;
    // The calls on an invalid handle return at once.
    FPlatformProcess::WaitForProc(Handle);
    int32 Code = 55;
    EXPECT_FALSE(FPlatformProcess::GetProcReturnCode(Handle, &Code));
    // A failed query must leave the caller's variable as it was.
    EXPECT_EQ(Code, 55);
    EXPECT_FALSE(FPlatformProcess::IsProcRunning(Handle));
    FPlatformProcess::TerminateProc(Handle);
  }
}

TEST(PlatformProcessTest, TerminateEndsARunningChild)
{
  FProcHandle Handle = Start(Helper, TEXT("sleep"));
  ASSERT_TRUE(Handle.IsValid());
  EXPECT_TRUE(FPlatformProcess::IsProcRunning(Handle));
  int32 Code = 0;
  // A running child has no exit code, so the query fails. Code is not looked at here.
  EXPECT_FALSE(FPlatformProcess::GetProcReturnCode(Handle, &Code));

  FPlatformProcess::TerminateProc(Handle);
  // A child ended by a signal reports 128 plus the signal's number, as shells do. SIGKILL is 9, so
  // this is 137.
  EXPECT_EQ(WaitForCode(Handle), 128 + SIGKILL);
  EXPECT_FALSE(FPlatformProcess::IsProcRunning(Handle));
  // A second terminate after the end touches nothing.
  FPlatformProcess::TerminateProc(Handle, true);
}

TEST(PlatformProcessTest, TerminateWithKillTreeEndsGrandchildren)
{
  FTempFolder Temp;
  const std::string PidFile = Temp.File("grandchild.pid");
  FProcHandle Handle = Start(Helper, FromUtf8("tree \"" + PidFile + "\""));
  ASSERT_TRUE(Handle.IsValid());
  // The helper starts the grandchild in its own time, and the file with the process id is the sign
  // that it is there.
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(PidFile); }));
  const pid_t Grandchild = std::stoi(ReadWholeFile(PidFile));
  // The grandchild must be seen before the kill, or its absence afterwards would prove nothing.
  ASSERT_EQ(ProcessState(Grandchild) != 0, true);

  FPlatformProcess::TerminateProc(Handle, true);
  FPlatformProcess::WaitForProc(Handle);
  // Gone, or a zombie left to whoever adopted it.
  EXPECT_TRUE(WaitUntil([&] {
    // The grandchild is not our child, so waitpid cannot be used on it and its state is read from
    // /proc.
    const char State = ProcessState(Grandchild);
    return State == 0 || State == 'Z';
  }));
}

TEST(PlatformProcessTest, ClosedChildrenAreReapedWithoutTakingOtherWaits)
{
  // A child of this process that our reaping must leave to its own waiter.
  pid_t OwnChild = 0;
  char TrueName[] = "true";
  char* Args[] = {TrueName, nullptr};
  // Spawned directly, so FPlatformProcess knows nothing of it. A reaper that waited for any child
  // could take its exit status, and the waitpid at the end of the test would then fail.
  ASSERT_EQ(posix_spawnp(&OwnChild, "true", nullptr, nullptr, Args, environ), 0);

  uint32 ProcessId = 0;
  FProcHandle Handle = Start(TEXT("true"), TEXT(""), nullptr, &ProcessId);
  ASSERT_TRUE(Handle.IsValid());
  // Closed without a wait, so nobody is left to collect the exit status but the background reaper.
  // The process id was taken before and still allows a look at /proc.
  FPlatformProcess::CloseProc(Handle);
  // Copies share one process; dropping them all hands it to the background reaper too.
  FTempFolder Temp;
  FProcHandle Another = Start(Helper, FromUtf8("argv \"" + Temp.File("three.bin") + "\" 3"));
  ASSERT_TRUE(Another.IsValid());
  FProcHandle Copy = Another;
  // Dropping one copy must not close the process for the other, which still gets the exit code 3.
  Another.Reset();
  EXPECT_EQ(WaitForCode(Copy), 3);

  // A zombie keeps its entry in /proc, so 0 means that the child was really reaped and did not
  // merely end.
  EXPECT_TRUE(WaitUntil([&] { return ProcessState(static_cast<pid_t>(ProcessId)) == 0; }))
    << "the closed child stayed a zombie";
  int Status = -1;
  EXPECT_EQ(waitpid(OwnChild, &Status, 0), OwnChild);
  EXPECT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0);
}

TEST(PlatformProcessTest, HeadlessRunsRecordBrowsersInsteadOfOpeningThem)
{
  // This must come before the launches, which would otherwise go to a real browser.
  FPlatformProcess::SetHeadless(true);
  EXPECT_TRUE(FPlatformProcess::IsHeadless());
  // The recorded lists are shared by the whole process and may already hold entries, so the checks
  // count from here.
  const int32 URLsBefore = FPlatformProcess::GetLaunchedURLs().Num();
  const int32 FoldersBefore = FPlatformProcess::GetExploredFolders().Num();

  // The old text shows that a successful launch empties the error.
  FString Error = TEXT("old");
  FPlatformProcess::LaunchURL(TEXT("http://127.0.0.1:8080/plates/detail?pid=3&aid=4"), nullptr, &Error);
  EXPECT_TRUE(Error.IsEmpty());
  FPlatformProcess::LaunchURL(TEXT("http://127.0.0.1/a"), TEXT("b=1"), nullptr);
  // An empty URL reports an error and is not recorded, so three launches add only two entries.
  FPlatformProcess::LaunchURL(TEXT(""), nullptr, &Error);
  EXPECT_FALSE(Error.IsEmpty());
  FPlatformProcess::ExploreFolder(TEXT("/tmp/视频/Lumarelle_20240101120000.mp4"));

  const TArray<FString> URLs = FPlatformProcess::GetLaunchedURLs();
  ASSERT_EQ(URLs.Num(), URLsBefore + 2);
  EXPECT_EQ(URLs[URLsBefore], FString(TEXT("http://127.0.0.1:8080/plates/detail?pid=3&aid=4")));
  // The parameters are appended to the URL after a blank.
  EXPECT_EQ(URLs[URLsBefore + 1], FString(TEXT("http://127.0.0.1/a b=1")));
  const TArray<FString> Folders = FPlatformProcess::GetExploredFolders();
  ASSERT_EQ(Folders.Num(), FoldersBefore + 1);
  EXPECT_EQ(Folders.Last(), FromUtf8("/tmp/视频/Lumarelle_20240101120000.mp4"));
}

TEST(PlatformProcessTest, WhereTheProgramIs)
{
  // Linux keeps this link to the running program's file, which gives an answer independent of the
  // functions under test.
  const std::filesystem::path Self = std::filesystem::canonical("/proc/self/exe");
  EXPECT_EQ(ToUtf8(FPlatformProcess::ExecutableName()), Self.filename().string());
  EXPECT_EQ(ToUtf8(FPlatformProcess::BaseDir()), Self.parent_path().string() + "/");
  const FString UserDir = FPlatformProcess::UserDir();
  EXPECT_TRUE(UserDir.StartsWith(TEXT("/")));
  // The slash at the end lets callers append a name directly, as with BaseDir.
  EXPECT_TRUE(UserDir.EndsWith(TEXT("/")));
}

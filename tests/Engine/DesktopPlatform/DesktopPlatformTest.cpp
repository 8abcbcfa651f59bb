// The folder dialog: answers queued for headless runs, and zenity's answer in interactive runs (a
// stand-in zenity script on PATH that records its arguments).
#include "DesktopPlatformModule.h"
#include "HAL/PlatformProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Runs the folder dialog in its two modes, with answers taken from a queue when headless and from
// a zenity process otherwise. The headless flag, the queue with its recorded requests, and PATH
// are shared by the whole process, so the fixture resets the first two before and after each test,
// and FFakeZenity restores PATH. In both modes a chosen folder gives true and fills the output,
// while a cancel gives false and leaves it as it was.
class DesktopPlatformTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FPlatformProcess::SetHeadless(true);
    FDesktopPlatformModule::ResetHeadlessDialogs();
  }
  void TearDown() override
  {
    FPlatformProcess::SetHeadless(true);
    FDesktopPlatformModule::ResetHeadlessDialogs();
  }
};

TEST_F(DesktopPlatformTest, AHeadlessDialogTakesTheQueuedAnswersInTurnAndCancelsWhenNoneIsLeft)
{
  IDesktopPlatform* DesktopPlatform = FDesktopPlatformModule::Get();
  ASSERT_NE(DesktopPlatform, nullptr);
  EXPECT_EQ(DesktopPlatform, FDesktopPlatformModule::Get());

  FDesktopPlatformModule::QueueDirectoryDialogAnswer(TEXT("/tmp/视频"));
  FDesktopPlatformModule::QueueDirectoryDialogCancel();

  FString Folder;
  EXPECT_TRUE(DesktopPlatform->OpenDirectoryDialog(nullptr, FString(), FString(), Folder));
  EXPECT_EQ(Folder, TEXT("/tmp/视频"));

  // Starts with a value so that an overwrite would show. The first call takes the queued cancel
  // and the second finds the queue empty; both must leave the value in place.
  FString Kept = TEXT("/home/kept");
  EXPECT_FALSE(DesktopPlatform->OpenDirectoryDialog(nullptr, TEXT("Choose"), TEXT("/srv"), Kept));
  EXPECT_EQ(Kept, TEXT("/home/kept"));
  EXPECT_FALSE(DesktopPlatform->OpenDirectoryDialog(nullptr, FString(), FString(), Kept));
  EXPECT_EQ(Kept, TEXT("/home/kept"));

  // Every request is recorded, including the one that had no queued answer, hence 3. Index 1 is
  // the call that passed a title and a path.
  const TArray<FDesktopPlatformModule::FDirectoryDialogRequest> Requests = FDesktopPlatformModule::GetDirectoryDialogRequests();
  ASSERT_EQ(Requests.Num(), 3);
  EXPECT_EQ(Requests[1].Title, TEXT("Choose"));
  EXPECT_EQ(Requests[1].DefaultPath, TEXT("/srv"));
}

// PATH is pointed at a folder holding a stand-in zenity for the duration of a test.
class FFakeZenity
{
public:
  // Writes the script, makes it executable and puts its folder at the front of PATH. The old PATH
  // stays behind it because the script itself needs tools such as dirname.
  explicit FFakeZenity(const std::string& Script)
  {
    // Must be a writable array, since mkdtemp replaces the X characters in place.
    char Template[] = "/tmp/vr-zenity-XXXXXX";
    Folder = mkdtemp(Template);
    const std::filesystem::path Program = Folder / "zenity";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before it is run.
    std::ofstream(Program) << "#!/bin/sh\n" << Script;
    std::filesystem::permissions(Program, std::filesystem::perms::owner_all);
    const char* OldPath = std::getenv("PATH");
    SavedPath = OldPath != nullptr ? OldPath : "";
    setenv("PATH", (Folder.string() + ":" + SavedPath).c_str(), 1);
  }
  ~FFakeZenity()
  {
    setenv("PATH", SavedPath.c_str(), 1);
    std::filesystem::remove_all(Folder);
  }
  // Returns the file's bytes with its newlines kept, or an empty string if the script never wrote
  // it.
  std::string ReadFile(const char* Name) const
  {
    std::ifstream Stream(Folder / Name);
    return std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
  }
  std::filesystem::path Folder;

private:
  std::string SavedPath;
};

TEST_F(DesktopPlatformTest, AnInteractiveDialogAsksZenityWithArgumentsAndReadsTheChosenFolder)
{
  // The script appends each argument on a line of its own to a file beside itself, found through
  // $0, and then prints a folder as zenity does.
  FFakeZenity Zenity("for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$(dirname \"$0\")/args\"; done\n"
                     "printf '/data/导出 目录\\n'\n");
  FPlatformProcess::SetHeadless(false);
  FString Folder;
  // The title holds a semicolon and a command substitution. It must arrive as one unchanged
  // argument, which would not happen if a shell expanded it.
  EXPECT_TRUE(FDesktopPlatformModule::Get()->OpenDirectoryDialog(nullptr, TEXT("Pick; $(x)"), TEXT("/srv/videos"), Folder));
  // The newline that ends the output is removed, but the space inside the name stays.
  EXPECT_EQ(Folder, TEXT("/data/导出 目录"));
  // The start folder gains a trailing slash, so /srv/videos is passed as /srv/videos/.
  EXPECT_EQ(Zenity.ReadFile("args"), "--file-selection\n--directory\n--title=Pick; $(x)\n--filename=/srv/videos/\n");
}

TEST_F(DesktopPlatformTest, AnInteractiveDialogCancelledOrWithoutZenityKeepsTheFolder)
{
  {
    FFakeZenity Zenity("exit 1\n");
    FPlatformProcess::SetHeadless(false);
    FString Folder = TEXT("/keep");
    EXPECT_FALSE(FDesktopPlatformModule::Get()->OpenDirectoryDialog(nullptr, FString(), FString(), Folder));
    EXPECT_EQ(Folder, TEXT("/keep"));
  }
  const char* OldPath = std::getenv("PATH");
  const std::string SavedPath = OldPath != nullptr ? OldPath : "";
  // No zenity can be found here. The headless flag is still off from the block above, so the
  // dialog really tries to start it.
  setenv("PATH", "/nonexistent-vr-path", 1);
  FString Folder = TEXT("/keep");
  EXPECT_FALSE(FDesktopPlatformModule::Get()->OpenDirectoryDialog(nullptr, FString(), FString(), Folder));
  setenv("PATH", SavedPath.c_str(), 1);
  EXPECT_EQ(Folder, TEXT("/keep"));
}
}  // namespace

// The panoramic video export end to end: the room's panorama capture writing silent 2:1 JPEG frames
// into the export folder's temp/, the staged encoder launcher over the system's ffmpeg run on them
// after the capture, and the failures that keep the frames for another try.
#include "Fixtures/ExportVideoGLFixture.h"

#include "Engine/TextureRenderTargetCube.h"
#include "HighResScreenshot.h"
#include "WorldEnvironment.h"

#include <mutex>
#include <set>
#include <sys/stat.h>

namespace
{
[[maybe_unused]] ::testing::Environment* const GDemoEnvironment =
    ::testing::AddGlobalTestEnvironment(new FDemoObjectSystemEnvironment());

// Adds the view of the export folder that panoramic exports need. The helpers read the disk on
// every call, so a result describes the moment of the call and has to be fetched again after the
// export moves on.
class FExportPanoramaGLTest : public FExportVideoGLTest
{
protected:
  fs::path Temp() const { return Videos / "temp"; }

  // A missing folder and an empty one both give an empty set; a test that must tell them apart
  // checks the folder itself. The set makes comparisons independent of the order in which the disk
  // lists files.
  std::set<std::string> TempFiles() const
  {
    std::set<std::string> Names;
    if (fs::exists(Temp()))
    {
      for (const fs::directory_entry& Item : fs::directory_iterator(Temp()))
      {
        Names.insert(Item.path().filename().string());
      }
    }
    return Names;
  }

  // Numbers start at 0 and have five digits: a count of 3 gives HighresScreenshot00000.jpeg to
  // HighresScreenshot00002.jpeg.
  static std::set<std::string> FrameNames(int32 Count)
  {
    std::set<std::string> Names;
    for (int32 Index = 0; Index < Count; ++Index)
    {
      char Name[64];
      std::snprintf(Name, sizeof(Name), "HighresScreenshot%05d.jpeg", Index);
      Names.insert(Name);
    }
    return Names;
  }

  std::vector<fs::path> Mp4s() const
  {
    std::vector<fs::path> Found;
    for (const fs::path& Item : VideosMade())
    {
      if (Item.extension() == ".mp4")
      {
        Found.push_back(Item);
      }
    }
    return Found;
  }

  // Looked up anew each time, because some tests restart the game and with it the world.
  UWorldEnvironment* Environment() const { return UWorldEnvironment::Get(GEngine->GetGameWorld()); }
};

// Follows one export through its two phases: bExporting ends with the capture, while bExportActive
// stays on until encoding is over. The checks between the two waits see frames that are complete
// but not yet deleted.
TEST_F(FExportPanoramaGLTest, LowQualityMakesA2048VideoFromFramesItDeletesAfterwards)
{
  StartGame(Videos.string());
  Bar->Open(1, 0);
  const int32 Count = 3;
  RecordPath(Count);
  // Created before the click so that the very first text, 0 %, is logged too.
  FProgressLog Lines;
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  EXPECT_TRUE(Environment()->IsPanorama());
  ASSERT_NE(GExportCubeTarget, nullptr);
  // The cube's faces are half as wide as the video: 1024 gives the 2048 by 1024 frames that are
  // probed at the end.
  EXPECT_EQ(GExportCubeTarget->SizeX, 1024);
  EXPECT_EQ(GEngine->FixedFrameRate, 30.0f);
  EXPECT_TRUE(GEngine->bUseFixedFrameRate);

  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExporting; })) << Status();
  EXPECT_EQ(TempFiles(), FrameNames(Count));
  // The capture has to undo what it switched on, namely panorama mode, fixed frame rate, silent
  // screenshots and the smaller cube target, before encoding goes on.
  EXPECT_FALSE(Environment()->IsPanorama());
  EXPECT_FALSE(GEngine->bUseFixedFrameRate);
  EXPECT_FALSE(FHighResScreenshotCapture::IsSilent());
  EXPECT_EQ(GExportCubeTarget->SizeX, 2048);
  const TArray<FOnScreenMessage> Messages = GEngine->GetOnScreenMessages();
  bool bRedKeyOne = false;
  for (const FOnScreenMessage& Message : Messages)
  {
    bRedKeyOne = bRedKeyOne || (Message.Key == 1 && Message.DisplayColor == FColor(255, 0, 0, 255) &&
                                ToUtf8(Message.Text) == "53%");
  }
  EXPECT_TRUE(bRedKeyOne);

  // The capture's share up to 80 %, then the encoding estimate in hundredths, 85 twice.
  std::vector<int> Expected = {0, 26, 53, 80, 81, 82, 83, 84, 85, 85};
  // The first four values are 80 * n / 3 for n from 0 to 3 with the fraction dropped: 0, 26, 53
  // and 80. With the 14 added here the list has 24 entries.
  for (int Value = 86; Value <= 99; ++Value)
  {
    Expected.push_back(Value);
  }
  const auto Shown = [&Lines] {
    std::lock_guard<std::mutex> Lock(Lines.Mutex);
    return Lines.Texts.size();
  };
  // Also ends when the export does, so a missing text leads to failed checks below instead of a
  // longer wait.
  ASSERT_TRUE(FramesUntil([&] { return Shown() >= Expected.size() || !Bar->bExportActive; })) << Status();
  bool bBlueKeyTwo = false;
  for (const FOnScreenMessage& Message : GEngine->GetOnScreenMessages())
  {
    bBlueKeyTwo = bBlueKeyTwo || (Message.Key == 2 && Message.DisplayColor == FColor(0, 0, 255, 255) &&
                                  ToUtf8(Message.Text) == "99%");
  }
  EXPECT_TRUE(bBlueKeyTwo);

  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; })) << Status();
  EXPECT_EQ(Status(), Success);
  // This export created temp/ itself, so the folder goes along with the frames.
  EXPECT_FALSE(fs::exists(Temp()));
  ASSERT_EQ(Mp4s().size(), 1u);
  const std::string Info = Probe(Mp4s()[0]);
  for (const std::string& Want : {std::string("width=2048"), std::string("height=1024"),
                                  "nb_read_frames=" + std::to_string(Count), std::string("level=42")})
  {
    EXPECT_NE(Info.find(Want), std::string::npos) << Want << "\n" << Info;
  }
  EXPECT_EQ(Lines.Texts, Percents(Expected));
  EXPECT_TRUE(Lines.bAllOnGameThread);
}

TEST_F(FExportPanoramaGLTest, HighQualityMakesA4096VideoAtLevel51AndAnExistingTempKeepsWhatIsNotAFrame)
{
  fs::create_directories(Temp());
  // Of these three files only the second has the five-digit name of a frame. It must go before
  // capturing starts, or it could be taken for a frame of the new video; the other two must
  // outlast the export.
  std::ofstream(Temp() / "notes.txt") << "mine";
  std::ofstream(Temp() / "HighresScreenshot00042.jpeg") << "an old frame";
  std::ofstream(Temp() / "HighresScreenshot1.jpeg") << "not a frame name";
  StartGame(Videos.string());
  Bar->Open(1, 2);
  RecordPath(2);
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  EXPECT_EQ(GExportCubeTarget->SizeX, 2048);
  EXPECT_EQ(TempFiles(), (std::set<std::string>{"notes.txt", "HighresScreenshot1.jpeg"}));
  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; })) << Status();
  EXPECT_EQ(Status(), Success);
  EXPECT_EQ(TempFiles(), (std::set<std::string>{"notes.txt", "HighresScreenshot1.jpeg"}));
  ASSERT_EQ(Mp4s().size(), 1u);
  const std::string Info = Probe(Mp4s()[0]);
  for (const std::string& Expected : {std::string("width=4096"), std::string("height=2048"),
                                      std::string("nb_read_frames=2"), std::string("level=51")})
  {
    EXPECT_NE(Info.find(Expected), std::string::npos) << Expected << "\n" << Info;
  }
}

TEST_F(FExportPanoramaGLTest, AnEncoderThatCannotRunIsReportedAndTheFramesStay)
{
  struct FCase
  {
    const char* Name;
    std::function<void()> Break;
  };
  const char* const Path = std::getenv("PATH");
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string SavedPath = Path ? Path : "";
  const std::vector<FCase> Cases = {
      {"launcher missing", [this] { fs::remove(Root / "Lumarelle.exe"); }},
      {"launcher not executable",
       [this] { fs::permissions(Root / "Lumarelle.exe", fs::perms::owner_read); }},
      {"ffmpeg not found", [this] { setenv("PATH", (Root / "run").c_str(), 1); }},
      {"encoder fails", [this] { StageEncoderScript("exit 3"); }},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    // Each case gets a fresh game and a launcher that is intact again. Calling the pair by hand in
    // this order keeps it balanced with the SetUp before and the TearDown after the test body.
    TearDown();
    SetUp();
    StartGame(Videos.string());
    Bar->Open(1, 0);
    RecordPath(2);
    Case.Break();
    ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
    const bool bEnded = FramesUntil([this] { return !Bar->bExportActive; });
    // Restored before the assertion, which could otherwise leave the test with the changed PATH
    // still set for the whole process.
    setenv("PATH", SavedPath.c_str(), 1);
    ASSERT_TRUE(bEnded) << Status();
    EXPECT_NE(Status(), Success);
    EXPECT_NE(Status(), "正在生成视频，请勿关闭软件！");
    EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Visible);
    EXPECT_EQ(TempFiles(), FrameNames(2));
    EXPECT_TRUE(Mp4s().empty());
    EXPECT_TRUE(Driver->Click(*Bar->StopButton));
    EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Hidden);
  }
}

TEST_F(FExportPanoramaGLTest, AFolderThatCannotBeWrittenIsRefusedInBothModes)
{
  // File permissions do not stop the superuser, so the refusal could not be provoked.
  if (geteuid() == 0)
  {
    GTEST_SKIP() << "the superuser writes into any folder";
  }
  for (const int32 Mode : {0, 1})
  {
    SCOPED_TRACE(Mode);
    TearDown();
    SetUp();
    fs::permissions(Videos, fs::perms::owner_read | fs::perms::owner_exec);
    StartGame(Videos.string());
    Bar->Open(Mode, 0);
    RecordPath(2);
    ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
    const bool bEnded = FramesUntil([this] { return !Bar->bExportActive; });
    // Write access comes back before the assertion can leave the loop, so the folder can still be
    // cleaned up.
    fs::permissions(Videos, fs::perms::owner_all);
    ASSERT_TRUE(bEnded) << Status();
    EXPECT_NE(Status(), Success);
    EXPECT_TRUE(VideosMade().empty());
  }
}

TEST_F(FExportPanoramaGLTest, StopEndsTheCaptureOrTheEncoderAndTheNextExportSucceeds)
{
  StartGame(Videos.string());
  Bar->Open(1, 0);
  // Stopped while capturing: the room's capture ends, the frames so far stay, no encoder starts.
  RecordPath(40);
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  // Two of 40 frames are done, so the stop falls in the middle of the capture.
  ASSERT_TRUE(FramesUntil([this] { return Bar->FrameIndex.load() >= 2; }));
  ASSERT_TRUE(Driver->Click(*Bar->StopButton));
  EXPECT_FALSE(Environment()->IsPanorama());
  EXPECT_FALSE(GEngine->bUseFixedFrameRate);
  EXPECT_FALSE(FHighResScreenshotCapture::IsSilent());
  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; }));
  EXPECT_FALSE(Bar->EncoderProcess.IsValid());
  EXPECT_FALSE(TempFiles().empty());
  EXPECT_TRUE(Mp4s().empty());

  // Stopped while encoding: the encoder ends, its partial video and the frames go.
  StageEncoderScript("for a; do out=$a; done\nprintf partial > \"$out\"\nexec sleep 600");
  RecordPath(3);
  Driver->Tick();
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  ASSERT_TRUE(FramesUntil([this] { return Bar->EncoderProcess.IsValid() && !Mp4s().empty(); })) << Status();
  // Copied before the stop, so the check below does not depend on what happens to the bar's own
  // handle.
  FProcHandle Encoder = Bar->EncoderProcess;
  ASSERT_TRUE(Driver->Click(*Bar->StopButton));
  EXPECT_FALSE(FPlatformProcess::IsProcRunning(Encoder));
  EXPECT_FALSE(Bar->bExportActive);
  EXPECT_TRUE(Mp4s().empty());
  EXPECT_TRUE(TempFiles().empty());  // the folder was the first export's: only the frames go
  // Gives a late result a full second to bring the dialog back, which must not happen.
  Frames(30);
  EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Hidden);

  RestoreEncoder();
  RecordPath(2);
  Driver->Tick();
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; })) << Status();
  EXPECT_EQ(Status(), Success);
  EXPECT_EQ(Mp4s().size(), 1u);
}
TEST_F(FExportPanoramaGLTest, ClosingTheProgramMidCaptureTurnsSilentScreenshotsOff)
{
  StartGame(Videos.string());
  Bar->Open(1, 0);
  RecordPath(40);
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  ASSERT_TRUE(FramesUntil([this] { return Bar->FrameIndex.load() >= 2; }));
  ASSERT_TRUE(FHighResScreenshotCapture::IsSilent());
  // The test's own reference goes first, so that it does not keep the bar alive through the
  // shutdown. The engine pointer is cleared below because the object is already destroyed when
  // TearDown runs.
  Bar.Reset();
  GEngine->Shutdown();
  DestroyObject(GEngine);
  GEngine = nullptr;
  Driver.Reset();
  EXPECT_FALSE(FHighResScreenshotCapture::IsSilent());
}
}  // namespace

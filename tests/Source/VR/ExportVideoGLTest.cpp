// The ordinary video export end to end: the program on the demo room with the off-screen renderer
// at a small window size, the staged encoder launcher over the system's ffmpeg, the real FIFO, and
// the driver clicking the bar's save button. The videos are checked with ffprobe.
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Fixtures/GameContentFixture.h"
#include "HAL/PlatformProcess.h"
#include "HttpModule.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "NewVRCharacter.h"
#include "RendererViewport.h"
#include "SARToolTipButton.h"
#include "SDialogWidget.h"
#include "SExportVideoWidget.h"
#include "SHUDWidget.h"
#include "GameStatics.h"
#include "SlateTestDriver.h"
#include "Templates/UniquePtr.h"
#include "VRPlayerController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
[[maybe_unused]] ::testing::Environment* const GDemoEnvironment =
    ::testing::AddGlobalTestEnvironment(new FDemoObjectSystemEnvironment());

const int32 Width = 320;
const int32 Height = 180;

std::string RunCommand(const std::string& Command)
{
  std::string Output;
  if (FILE* Pipe = popen(Command.c_str(), "r"))
  {
    char Buffer[256];
    while (fgets(Buffer, sizeof(Buffer), Pipe))
    {
      Output += Buffer;
    }
    pclose(Pipe);
  }
  return Output;
}

/** The game staged as the program is: <root>/App/VR/Content/ with the encoder launcher
 *  <root>/Lumarelle.exe three levels above the content folder. */
class FExportVideoGLTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Root = fs::temp_directory_path() / ("vr video " + std::to_string(getpid()));
    fs::remove_all(Root);
    Content = Root / "App" / "VR" / "Content";
    fs::create_directories(Content.parent_path());
    fs::copy(VR_DEMO_CONTENT, Content, fs::copy_options::recursive);
    fs::copy_file(fs::path(VR_STAGE_DIR) / "Lumarelle.exe", Root / "Lumarelle.exe");
    Videos = Root / "video folder";
    fs::create_directories(Videos);
    FPaths::SetGameContentDir(FromUtf8(Content.string() + "/"));
    FPlatformProcess::SetHeadless(true);
    // Pipe names are time stamps: test processes running side by side keep their FIFOs apart.
    fs::create_directories(Root / "run");
    setenv("XDG_RUNTIME_DIR", (Root / "run").c_str(), 1);
  }

  void TearDown() override
  {
    if (GEngine)
    {
      GEngine->Shutdown();
      DestroyObject(GEngine);
      GEngine = nullptr;
    }
    Driver.Reset();
    FHttpModule::Get().ShutdownModule();
    fs::remove_all(Root);
  }

  void StartGame(const std::string& ExportFolder)
  {
    std::ofstream(Content / "Config" / "vr_setting.data")
        << R"({"HideHelp": true, "ExportVideo_Path": ")" << ExportFolder
        << R"(", "Screenshot_Width": 320, "Screenshot_Height": 180, "OpenLevelName": "Map_Room"})";
    FModuleManager::Get().LoadModule(FName(TEXT("Renderer")));
    Driver = MakeUnique<FSlateTestDriver>(FVector2D(1920.0f, 1080.0f));
    GEngine = NewObject<UEngine>();
    GEngine->GameViewport = NewObject<UGameViewportClient>(GEngine, TEXT("GameViewport"));
    FString Error;
    ASSERT_NE(InstallRendererViewport(GEngine->GameViewport, false, &Error), nullptr) << ToUtf8(Error);
    ASSERT_TRUE(GEngine->Start(1920, 1080));
    // The HUD keeps its full-size window; only the drawn (and read back) picture is small.
    GEngine->GameViewport->Viewport->SetSizeXY(FIntPoint(Width, Height));
    Frames(2);
    Controller = Cast<AVRPlayerController>(GEngine->GetGameWorld()->GetFirstPlayerController());
    ASSERT_NE(Controller, nullptr);
    ASSERT_TRUE(Controller->HUDWidget.IsValid());
    Bar = Controller->HUDWidget->ExportVideoWidget;
    Character = Controller->VRCharacter;
    ASSERT_TRUE(Bar.IsValid());
    ASSERT_NE(Character, nullptr);
    Bar->Open(0, 0);
    Driver->Tick();
  }

  /** A path of Count points walking sideways and turning, so that every frame differs. */
  void RecordPath(int32 Count) const
  {
    Character->ClearCameraPath();
    const FVector Start = Character->GetActorLocation();
    for (int32 Index = 0; Index < Count; ++Index)
    {
      FCameraPathPoint Point;
      Point.Index = Index;
      Point.Location = Start + FVector(0.0f, 15.0f * Index, 0.0f);
      Point.Rotation = FRotator(0.0f, 6.0f * Index, 0.0f);
      Point.ControlRotation = Point.Rotation;
      Character->CameraPath.Add(Point);
    }
  }

  void Frames(int32 Count) const
  {
    for (int32 Index = 0; Index < Count; ++Index)
    {
      GEngine->Tick(1.0f / 30.0f);
    }
  }

  bool FramesUntil(const std::function<bool()>& Done) const
  {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!Done())
    {
      if (std::chrono::steady_clock::now() > Deadline)
      {
        return false;
      }
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  std::string Status() const { return ToUtf8(Bar->StatusText->GetText().ToString()); }

  std::vector<fs::path> VideosMade() const
  {
    std::vector<fs::path> Found;
    for (const fs::directory_entry& Item : fs::directory_iterator(Videos))
    {
      Found.push_back(Item.path());
    }
    return Found;
  }

  std::string Probe(const fs::path& Video) const
  {
    return RunCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
               "stream=nb_read_frames,r_frame_rate,width,height,profile,level -of default=noprint_wrappers=1 '" +
               Video.string() + "'");
  }

  fs::path Root;
  fs::path Content;
  fs::path Videos;
  TUniquePtr<FSlateTestDriver> Driver;
  AVRPlayerController* Controller = nullptr;
  ANewVRCharacter* Character = nullptr;
  TSharedPtr<SExportVideoWidget> Bar;
};

const char* const Success = "生成视频成功！";

TEST_F(FExportVideoGLTest, SaveMakesOneFramePerPointAtThirtyAndASecondExportStartsAtPointZero)
{
  StartGame(Videos.string());
  const int32 Count = 12;
  RecordPath(Count);
  Character->PlayIndex = 5;  // a playback left half way: the export still starts at point 0
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Visible);
  // A second click while the export runs starts nothing.
  const int32 Generation = Bar->ExportGeneration;
  Bar->OnStartClicked();
  EXPECT_EQ(Bar->ExportGeneration.load(), Generation);
  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; })) << Status();
  EXPECT_EQ(Status(), Success);
  EXPECT_EQ(Bar->OpenButton->GetVisibility(), EVisibility::Visible);
  EXPECT_FALSE(GEngine->bUseFixedFrameRate);
  ASSERT_EQ(VideosMade().size(), 1u);
  const std::string Info = Probe(VideosMade()[0]);
  EXPECT_NE(Info.find("width=320"), std::string::npos) << Info;
  EXPECT_NE(Info.find("height=180"), std::string::npos) << Info;
  EXPECT_NE(Info.find("r_frame_rate=30/1"), std::string::npos) << Info;
  EXPECT_NE(Info.find("nb_read_frames=" + std::to_string(Count)), std::string::npos) << Info;
  EXPECT_NE(Info.find("profile=High"), std::string::npos) << Info;
  EXPECT_NE(Info.find("level=42"), std::string::npos) << Info;
  // Nothing but the video in the export folder: the encoder ran from its install location.
  EXPECT_FALSE(fs::exists(Videos / "Lumarelle.exe"));

  // Again at once: a new name (the same second gets a suffix), again from point 0.
  ASSERT_TRUE(Driver->Click(*Bar->OpenButton));
  EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Hidden);
  const int32 Second = 5;
  RecordPath(Second);
  Driver->Tick();
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  EXPECT_EQ(Bar->ExportGeneration.load(), Generation + 1);
  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; })) << Status();
  EXPECT_EQ(Status(), Success);
  ASSERT_EQ(VideosMade().size(), 2u);
  int32 Matched = 0;
  for (const fs::path& Video : VideosMade())
  {
    Matched += Probe(Video).find("nb_read_frames=" + std::to_string(Second)) != std::string::npos;
  }
  EXPECT_EQ(Matched, 1);
}

TEST_F(FExportVideoGLTest, AnUnusableFolderOrEncoderIsReportedAndNeverShownAsSuccess)
{
  struct FCase
  {
    const char* Name;
    std::string Folder;
    bool bRemoveEncoder;
  };
  const std::vector<FCase> Cases = {
      {"empty folder setting", "", false},
      {"missing folder", (Root / "no such folder").string(), false},
      {"a file as folder", (Root / "App" / "VR" / "Content" / "Config" / "vr_setting.data").string(), false},
      {"launcher missing", "", true},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    TearDown();
    SetUp();
    if (Case.bRemoveEncoder)
    {
      fs::remove(Root / "Lumarelle.exe");
    }
    StartGame(Case.bRemoveEncoder ? Videos.string() : Case.Folder);
    RecordPath(3);
    ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
    Frames(5);
    EXPECT_FALSE(Bar->bExporting);
    EXPECT_FALSE(Bar->bExportActive);
    EXPECT_NE(Status(), Success);
    EXPECT_NE(Status(), "正在生成视频，请勿关闭软件！");
    EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Visible);
    EXPECT_TRUE(VideosMade().empty());
    EXPECT_FALSE(fs::exists("/Lumarelle.exe"));
    // The dialog's stop button closes it.
    EXPECT_TRUE(Driver->Click(*Bar->StopButton));
    EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Hidden);
  }
}

TEST_F(FExportVideoGLTest, StopMidCaptureLeavesAShorterVideoNoEncoderAndTheNextExportWorks)
{
  StartGame(Videos.string());
  RecordPath(200);
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  ASSERT_TRUE(FramesUntil([this] { return Bar->FrameIndex.load() >= 10; }));
  ASSERT_TRUE(Driver->Click(*Bar->StopButton));
  EXPECT_FALSE(GEngine->bUseFixedFrameRate);
  EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Hidden);
  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; }));
  EXPECT_NE(Status(), Success);
  EXPECT_FALSE(GExportVideoPipe.IsCreated());
  for (const fs::path& Video : VideosMade())
  {
    const std::string Info = Probe(Video);
    EXPECT_EQ(Info.find("nb_read_frames=200"), std::string::npos) << Info;
  }
  RecordPath(4);
  Driver->Tick();
  const int32 Generation = Bar->ExportGeneration;
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  EXPECT_EQ(Bar->ExportGeneration.load(), Generation + 1);
  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; })) << Status();
  EXPECT_EQ(Status(), Success);
}
}  // namespace

namespace
{
TEST_F(FExportVideoGLTest, ClosingTheProgramMidExportEndsTheWorkerTheEncoderAndThePipe)
{
  StartGame(Videos.string());
  RecordPath(200);
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  ASSERT_TRUE(FramesUntil([this] { return Bar->FrameIndex.load() >= 5; }));
  FProcHandle Encoder = Bar->EncoderProcess;
  ASSERT_TRUE(FPlatformProcess::IsProcRunning(Encoder));
  Bar.Reset();
  GEngine->Shutdown();
  DestroyObject(GEngine);
  GEngine = nullptr;
  Driver.Reset();
  EXPECT_FALSE(FPlatformProcess::IsProcRunning(Encoder));
  EXPECT_FALSE(GExportVideoPipe.IsCreated());
  EXPECT_TRUE(VideosMade().empty());
}
}  // namespace

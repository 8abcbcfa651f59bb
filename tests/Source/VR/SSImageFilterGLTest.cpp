// The photo panel end to end: the program started on the demo room with the off-screen renderer,
// the staged filter program over the real library, the web-service stand-in on loopback, and the
// driver clicking the tool bar and the panel. The game's folder and the screenshot folder have
// blanks in their names.
// OpenCV first: the engine's assertion macros would clash with its headers.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <quillmark.h>

#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Fixtures/GameContentFixture.h"
#include "Framework/Notifications/NotificationManager.h"
#include "HAL/PlatformProcess.h"
#include "HighResScreenshot.h"
#include "HttpModule.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "RendererViewport.h"
#include "SARTextComboBox.h"
#include "SARToolTipButton.h"
#include "SDialogWidget.h"
#include "SHUDWidget.h"
#include "SSImageFilter.h"
#include "SVRScreenOption.h"
#include "Fixtures/ServiceParams.h"
#include "Fixtures/StepUntil.h"
#include "Fixtures/TestFiles.h"
#include "SlateTestDriver.h"
#include "Templates/UniquePtr.h"
#include "VRPlayerController.h"
#include "WebServiceProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <csignal>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
[[maybe_unused]] ::testing::Environment* const GDemoEnvironment =
    ::testing::AddGlobalTestEnvironment(new FDemoObjectSystemEnvironment());

const std::string DemoKey = "demo-showroom|1001|vr";
const char* const SavedAs = "High resolution screenshot saved as";

/** The game staged as the program is: <root>/App/VR/Content/ with the filter program's folder
 *  <root>/Ombrelia/ three levels above the content folder. */
class FImageFilterGLTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Root = fs::temp_directory_path() / ("vr photo " + std::to_string(getpid()));
    fs::remove_all(Root);
    Content = Root / "App" / "VR" / "Content";
    fs::create_directories(Content.parent_path());
    fs::copy(VR_DEMO_CONTENT, Content, fs::copy_options::recursive);
    fs::copy(fs::path(VR_STAGE_DIR) / "Ombrelia", Root / "Ombrelia", fs::copy_options::recursive);
    Shots = Root / "shot folder";
    FPaths::SetGameContentDir(FromUtf8(Content.string() + "/"));
    FPlatformProcess::SetHeadless(true);
    FSlateNotificationManager::Get().Reset();
    GScreenshotBitmapIndex = -1;
  }

  void TearDown() override
  {
    DestroyTestEngine();
    Driver.Reset();
    FHttpModule::Get().ShutdownModule();
    if (Service.IsRunning())
    {
      EXPECT_EQ(Service.Stop(), 0);
    }
    FPaths::SetScreenShotDir(FString());
    FSlateNotificationManager::Get().Reset();
    GScreenshotBitmapIndex = -1;
    fs::remove_all(Root);
  }

  void WriteSettings(const fs::path& ShotFolder) const
  {
    std::ofstream(Content / "Config" / "vr_setting.data")
        << R"({"HideHelp": true, "ExportVideo_Path": "", "Screenshot_Path": ")" << ShotFolder.string()
        << R"(", "Screenshot_Width": 320, "Screenshot_Height": 180, "Rendering_Value": 100, "LightAO_Value": 2, "OpenLevelName": "Map_Room"})";
  }

  /** The stand-in on a free loopback port; the game's parameter file names its two addresses. */
  void StartService()
  {
    ServiceData = Root / "service";
    ASSERT_TRUE(Service.Start(WEBSERVICE_EXE, DemoKey, WEBSERVICE_CATALOGUE, ServiceData)) << Service.FirstLine;
    std::ofstream(Content / "webdata" / "param.json") << ServiceParamJson(Service.Base(), DemoKey, true);
  }

  /** Starts the program on the demo room with the renderer drawing its screenshots. */
  void StartGame(const fs::path& ShotFolder)
  {
    WriteSettings(ShotFolder);
    StartService();
    // The renderer's module gives the console its "HighResShot", as the launcher loads it.
    FModuleManager::Get().LoadModule(FName(TEXT("Renderer")));
    Driver = MakeUnique<FSlateTestDriver>(FVector2D(1920.0f, 1080.0f));
    GEngine = NewObject<UEngine>();
    GEngine->GameViewport = NewObject<UGameViewportClient>(GEngine, TEXT("GameViewport"));
    GEngine->GameViewport->SetViewportSize(FIntPoint(1920, 1080));
    FString Error;
    ASSERT_NE(InstallRendererViewport(GEngine->GameViewport, false, &Error), nullptr) << ToUtf8(Error);
    ASSERT_TRUE(GEngine->Start(1920, 1080));
    Frames(2);
    Controller = Cast<AVRPlayerController>(GEngine->GetGameWorld()->GetFirstPlayerController());
    ASSERT_NE(Controller, nullptr);
    ASSERT_TRUE(Controller->HUDWidget.IsValid());
    Panel = Controller->HUDWidget->FilterPanelWidget;
    ASSERT_TRUE(Panel.IsValid());
    Driver->Tick();
  }

  void Frames(int32 Count) const
  {
    for (int32 Index = 0; Index < Count; ++Index)
    {
      GEngine->Tick(1.0f / 30.0f);
    }
  }

  /** Runs frames, a little real time each, until Done holds; false after 60 s of real time. */
  bool FramesUntil(const std::function<bool()>& Done) const
  {
    return StepUntil(Done, [this] { Frames(1); }, std::chrono::milliseconds(20), std::chrono::seconds(60));
  }

  /** Opens the panel from the tool bar, picks the row Option of the list and clicks "确定". */
  void RunFilter(int32 Option)
  {
    ASSERT_TRUE(Driver->Click(*Controller->HUDWidget->ScreenOptionWidget->ScreenshotButton));
    Driver->Tick();
    ASSERT_EQ(Panel->GetVisibility(), EVisibility::Visible);
    ASSERT_LT(Option, Panel->FilterNames.Num());
    ASSERT_TRUE(Driver->Click(*Panel->FilterComboBox));
    Driver->Tick();
    ASSERT_TRUE(Panel->FilterComboBox->GetComboBox()->IsOpen());
    ASSERT_TRUE(Driver->Click(*Panel->FilterComboBox->GetComboBox()->GetRows()[Option]));
    Driver->Tick();
    ASSERT_EQ(Panel->FilterComboBox->CurrentItem, Panel->FilterNames[Option]);
    ASSERT_TRUE(Driver->Click(*Panel->OkButton));
    EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Visible);
  }

  /** The stored uploads of the stand-in. */
  std::vector<fs::path> Uploads() const
  {
    std::vector<fs::path> Found;
    if (fs::is_directory(ServiceData / "uploads"))
    {
      for (const fs::directory_entry& Item : fs::directory_iterator(ServiceData / "uploads"))
      {
        Found.push_back(Item.path());
      }
    }
    return Found;
  }

  /** Waits until the stand-in has filed one screenshot, and returns that upload's bytes. */
  std::string FiledUpload() const
  {
    const bool bFiled = FramesUntil([this] {
      return Uploads().size() == 1 && ReadBytes(ServiceData / "screenshots.json").find(Uploads()[0].filename().string()) != std::string::npos;
    });
    EXPECT_TRUE(bFiled);
    return bFiled ? ReadBytes(Uploads()[0]) : std::string();
  }

  std::vector<std::string> NoticeTexts() const
  {
    std::vector<std::string> Texts;
    for (const TSharedRef<SNotificationItem>& Item : FSlateNotificationManager::Get().GetAllNotifications())
    {
      Texts.push_back(ToUtf8(Item->GetText().ToString()));
    }
    return Texts;
  }

  bool RunEnded() const
  {
    return !Panel->IsRunning() && Controller->HUDWidget->DialogWidget->GetVisibility() == EVisibility::Hidden;
  }

  fs::path Root;
  fs::path Content;
  fs::path Shots;
  fs::path ServiceData;
  TUniquePtr<FSlateTestDriver> Driver;
  WebServiceTesting::FWebServiceProcess Service;
  AVRPlayerController* Controller = nullptr;
  TSharedPtr<SSImageFilter> Panel;
};
}  // namespace

// "油画" (number 3 of the shipped list) writes the oil paint of the screenshot, announces it with a
// link to its folder, and the stand-in receives the screenshot itself.
TEST_F(FImageFilterGLTest, AFilterWritesItsResultAnnouncesItAndUploadsTheScreenshot)
{
  StartGame(Shots);
  RunFilter(3);
  ASSERT_EQ(ToUtf8(*Panel->FilterNames[3]), "油画");
  ASSERT_TRUE(FramesUntil([this] { return RunEnded(); }));
  const fs::path Shot = Shots / "HighresScreenshot00000.png";
  const fs::path Result = Shots / "HighresScreenshot00000_filter.PNG";
  ASSERT_TRUE(fs::is_regular_file(Shot));
  ASSERT_TRUE(fs::is_regular_file(Result));
  EXPECT_EQ(Panel->GetVisibility(), EVisibility::Hidden);
  EXPECT_TRUE(Panel->ScreenshotPath.IsEmpty());

  const cv::Mat Source = cv::imread(Shot.string(), cv::IMREAD_COLOR);
  ASSERT_EQ(Source.cols, 320);
  ASSERT_EQ(Source.rows, 180);
  cv::Mat Expected(Source.size(), Source.type());
  OilPaint(Source.data, Expected.data, Source.cols, Source.rows, static_cast<int>(Source.step[0]), 4, 24);
  const cv::Mat Written = cv::imread(Result.string(), cv::IMREAD_COLOR);
  ASSERT_EQ(Written.size(), Expected.size());
  EXPECT_EQ(cv::norm(Written, Expected, cv::NORM_INF), 0.0);

  const TArray<TSharedRef<SNotificationItem>>& Notices = FSlateNotificationManager::Get().GetAllNotifications();
  ASSERT_EQ(Notices.Num(), 1);
  const FNotificationInfo& Info = Notices[0]->GetInfo();
  EXPECT_EQ(ToUtf8(Info.Text.ToString()), SavedAs);
  EXPECT_EQ(ToUtf8(Notices[0]->GetHyperlinkText().ToString()), fs::absolute(Result).string());
  EXPECT_TRUE(Info.bFireAndForget);
  EXPECT_FLOAT_EQ(Info.ExpireDuration, 5.0f);
  EXPECT_FALSE(Info.bUseSuccessFailIcons);
  EXPECT_FALSE(Info.bUseLargeFont);
  ASSERT_TRUE(Notices[0]->ExecuteHyperlink());
  const TArray<FString> Explored = FPlatformProcess::GetExploredFolders();
  ASSERT_GT(Explored.Num(), 0);
  EXPECT_EQ(ToUtf8(Explored.Last()), Shots.string());

  EXPECT_TRUE(FiledUpload() == ReadBytes(Shot)) << "the stand-in did not receive the screenshot as it is";
}

// "无" takes and uploads a screenshot and runs no program.
TEST_F(FImageFilterGLTest, NoFilterRunsNoProgramAndStillUploads)
{
  StartGame(Shots);
  RunFilter(0);
  ASSERT_TRUE(FramesUntil([this] { return RunEnded(); }));
  const fs::path Shot = Shots / "HighresScreenshot00000.png";
  ASSERT_TRUE(fs::is_regular_file(Shot));
  EXPECT_FALSE(fs::exists(Shots / "HighresScreenshot00000_filter.PNG"));
  EXPECT_TRUE(NoticeTexts().empty());
  EXPECT_TRUE(FiledUpload() == ReadBytes(Shot)) << "the stand-in did not receive the screenshot as it is";
}

// A list naming an export the library lacks, a texture filter whose pictures are gone, no program
// at all: the user is told so, nothing is announced as saved, and the screenshot still goes.
TEST_F(FImageFilterGLTest, AFailingFilterProgramIsReportedAndTheScreenshotStillUploads)
{
  struct FCase
  {
    const char* Name;
    std::function<void(const fs::path&)> Break;
    int32 Option;
    const char* Notice;
  };
  const FCase Cases[] = {
      {"unknown export",
       [](const fs::path& Folder) {
         std::ofstream(Folder / "Ombrelia.json") << R"({"ImageFilter": [{"ImageFilterName": "坏", "Filter": "NoSuchFilter", "Params": {}}]})";
       },
       1, "滤镜处理失败，退出码 5"},
      {"missing texture",
       [](const fs::path& Folder) {
         for (const fs::directory_entry& Item : fs::directory_iterator(Folder))
         {
           if (Item.path().extension() == ".jpg")
           {
             fs::remove(Item.path());
           }
         }
       },
       7, "滤镜处理失败，退出码 6"},
      {"no program", [](const fs::path& Folder) { fs::remove(Folder / "Ombrelia.exe"); }, 3, "滤镜程序无法启动"},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    TearDown();
    SetUp();
    Case.Break(Root / "Ombrelia");
    StartGame(Shots);
    RunFilter(Case.Option);
    ASSERT_TRUE(FramesUntil([this] { return RunEnded(); }));
    EXPECT_FALSE(fs::exists(Shots / "HighresScreenshot00000_filter.PNG"));
    const std::vector<std::string> Texts = NoticeTexts();
    ASSERT_EQ(Texts.size(), 1u);
    EXPECT_NE(Texts[0], SavedAs);
    EXPECT_EQ(Texts[0], Case.Notice);
    EXPECT_TRUE(FiledUpload() == ReadBytes(Shots / "HighresScreenshot00000.png")) << "the stand-in did not receive the screenshot as it is";
  }
}

// A screenshot folder that cannot be made (a file stands in its way): no screenshot appears, and
// after the wait's limit the dialog goes and the user is told.
TEST_F(FImageFilterGLTest, AScreenshotThatNeverAppearsEndsTheRunWithAMessage)
{
  std::ofstream(Root / "blocker") << "x";
  StartGame(Root / "blocker" / "shots");
  RunFilter(3);
  Frames(30);
  EXPECT_TRUE(Panel->IsRunning());
  EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Visible);
  Frames(static_cast<int32>(SSImageFilter::ScreenshotTimeLimit * 30));
  EXPECT_TRUE(RunEnded());
  const std::vector<std::string> Texts = NoticeTexts();
  ASSERT_EQ(Texts.size(), 1u);
  EXPECT_NE(Texts[0].find("截图超时"), std::string::npos) << Texts[0];
  EXPECT_TRUE(Uploads().empty());
}

// A filter program that never ends, put in place of the staged one: it receives the number and the
// whole screenshot path as its two arguments while the game keeps running; the program's limit, and
// the close button during the run, stop it and give the screen back. Only the limit uploads.
TEST_F(FImageFilterGLTest, AProgramThatNeverEndsIsStoppedByItsLimitOrByClosing)
{
  struct FCase
  {
    const char* Name;
    bool bClose;
    const char* Notice;
    size_t UploadCount;
  };
  const FCase Cases[] = {
      {"time limit", false, "滤镜程序运行超时", 1},
      {"close button", true, "拍照已取消", 0},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    TearDown();
    SetUp();
    const fs::path Program = Root / "Ombrelia" / "Ombrelia.exe";
    fs::remove(Program);
    std::ofstream(Program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\necho $$ > pid.txt\nexec sleep 600\n";
    fs::permissions(Program, fs::perms::owner_all);
    StartGame(Shots);
    RunFilter(3);
    const fs::path PidFile = Root / "Ombrelia" / "pid.txt";
    ASSERT_TRUE(FramesUntil([&] { return fs::exists(PidFile) && fs::file_size(PidFile) > 0; }));
    Frames(30);
    EXPECT_TRUE(Panel->IsRunning());
    const std::string Shot = (Shots / "HighresScreenshot00000.png").string();
    EXPECT_EQ(ReadBytes(Root / "Ombrelia" / "args.txt"), "3\n" + Shot + "\n");
    const pid_t Pid = static_cast<pid_t>(std::stol(ReadBytes(PidFile)));
    ASSERT_EQ(kill(Pid, 0), 0);

    if (Case.bClose)
    {
      Panel->OnCloseClicked();
    }
    else
    {
      Frames(static_cast<int32>(SSImageFilter::FilterTimeLimit * 30) + 10);
    }
    EXPECT_TRUE(RunEnded());
    EXPECT_EQ(Panel->GetVisibility(), EVisibility::Hidden);
    EXPECT_TRUE(FramesUntil([Pid] { return kill(Pid, 0) != 0; })) << "the program still runs";
    const std::vector<std::string> Texts = NoticeTexts();
    ASSERT_EQ(Texts.size(), 1u);
    EXPECT_NE(Texts[0].find(Case.Notice), std::string::npos) << Texts[0];
    if (Case.UploadCount > 0)
    {
      EXPECT_TRUE(FiledUpload() == ReadBytes(Shot)) << "the stand-in did not receive the screenshot as it is";
    }
    else
    {
      Frames(30);
      EXPECT_TRUE(Uploads().empty());
    }
  }
}

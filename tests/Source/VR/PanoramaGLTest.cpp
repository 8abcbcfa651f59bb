// Panoramas end to end with the real renderer off-screen: the tool bar's panorama button over a
// level of coloured boxes (red ahead of the player, blue behind) with the demo room's scene actor,
// whose "CapturePanoImage" draws the sphere around the player; the picture re-encoded, filed by
// the web-service stand-in on loopback and shown as its page. Then a picture that cannot be
// written, and a level change while the upload is under way.
#include "SnapshotTestLevel.h"

#include "ARMaterialManager.h"
#include "Engine/WorldEnvironment.h"
#include "Fixtures/ServiceParams.h"
#include "Fixtures/StepUntil.h"
#include "Fixtures/TestFiles.h"
#include "Fixtures/TestPicture.h"
#include "GlobalStyleSet.h"
#include "HAL/PlatformProcess.h"
#include "HighResScreenshot.h"
#include "HttpModule.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "RendererViewport.h"
#include "SARToolTipButton.h"
#include "SVRScreenOption.h"
#include "SWebBrowser.h"
#include "Serialization/JsonSerializer.h"
#include "WebServiceProcess.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace SnapshotTest;

namespace
{
const std::string DemoKey = "demo-showroom|1001|vr";

struct FPicture : FTestPicture
{
  /** Whether the pixel at (X, Y) is clearly red ('R') or blue ('B'). */
  bool Is(int32 X, int32 Y, char Channel) const
  {
    const int32 At = (Y * Width + X) * 4;
    if (X < 0 || Y < 0 || X >= Width || Y >= Height || Bgra.Num() < At + 4)
    {
      return false;
    }
    const int32 B = Bgra[At];
    const int32 G = Bgra[At + 1];
    const int32 R = Bgra[At + 2];
    return Channel == 'R' ? R > G + 60 && R > B + 60 : B > R + 60 && B > G + 60;
  }
};

FPicture Decode(const fs::path& Path, EImageFormat::Type Format)
{
  TArray<uint8> Bytes;
  FFileHelper::LoadFileToArray(Bytes, *FromUtf8(Path.string().c_str()));
  FPicture Picture;
  static_cast<FTestPicture&>(Picture) = DecodePicture(Bytes.GetData(), Bytes.Num(), Format);
  return Picture;
}

class PanoramaGLTest : public FSnapshotLevelTest
{
protected:
  void SetUp() override
  {
    FSnapshotLevelTest::SetUp();
    // The recording scene actor comes first, so the scene parameters the panel applies at the
    // start go to it and leave the picture's colours alone; the demo room's scene actor offers
    // "CapturePanoImage".
    WriteContentFile("Maps/Level_Pano.json",
                     R"({"Kind": "Level", "Actors": [ )" + BoxActor("Floor", 0, 0, "MI_SnapGrey", -110, "SM_SnapFloor") +
                         ", " + BoxActor("RedBox", 800, 0, "MI_SnapRed") + ", " + BoxActor("BlueBox", -800, 0, "MI_SnapBlue") +
                         R"(, { "Class": "/Game/Blueprints/BP_SnapshotScene", "Name": "Scene" },
                           { "Class": "/Game/Blueprints/BP_RoomScene", "Name": "RoomScene" } ] })");
    Shots = ContentDir / "pano shots";
    WriteShotFolderSetting(Shots);
    ServiceData = ContentDir / "service data";
    ASSERT_TRUE(Service.Start(WEBSERVICE_EXE, DemoKey, WEBSERVICE_CATALOGUE, ServiceData)) << Service.FirstLine;
    WriteContentFile("webdata/param.json", ServiceParamJson(Service.Base(), DemoKey, true));
    LoadParamJson();
    FPlatformProcess::SetHeadless(true);
    // The renderer's module gives the console its "HighResShot", as the launcher loads it.
    FModuleManager::Get().LoadModule(FName(TEXT("Renderer")));
    GScreenshotBitmapIndex = -1;
    // Whoever listened to the saved notice before a panorama hears it again afterwards.
    FHighResScreenshotCapture::OnScreenshotSaved().BindLambda([this](const FString& Path) { Saved.push_back(ToUtf8(Path)); });
  }

  void TearDown() override
  {
    DestroyTestEngine();
    FHttpModule::Get().ShutdownModule();
    if (Service.IsRunning())
    {
      EXPECT_EQ(Service.Stop(), 0);
    }
    FHighResScreenshotCapture::ClearSource();
    FHighResScreenshotCapture::OnScreenshotSaved().Unbind();
    FScreenshotRequest::Reset();
    GIsHighResScreenshot = false;
    GScreenshotBitmapIndex = -1;
    FPaths::SetScreenShotDir(FString());
    FSnapshotLevelTest::TearDown();
  }

  /** The settings file the click reloads, with Folder as the screenshot folder. */
  void WriteShotFolderSetting(const fs::path& Folder) const
  {
    WriteContentFile("Config/vr_setting.data", R"({"HideHelp": true, "Screenshot_Path": ")" + Folder.string() +
                                                   R"(", "OpenLevelName": "Level_Pano"})");
  }

  /** The level with the renderer drawing its screenshots, the player facing the red box. */
  void StartPanoramaLevel()
  {
    StartLevel("/Game/Maps/Level_Pano");
    FString Error;
    ASSERT_NE(InstallRendererViewport(GEngine->GameViewport, false, &Error), nullptr) << ToUtf8(Error);
    Character->SetPlayerViewTransform(Character->GetActorLocation(), FRotator(0, 0, 0), FRotator(0, 0, 0));
    Frames(1);
  }

  SVRScreenOption& Bar() const { return *Controller->HUDWidget->ScreenOptionWidget; }
  UWorldEnvironment& Environment() const { return *UWorldEnvironment::Get(GEngine->GetGameWorld()); }
  bool Failed() const { return Bar().PanoramaFailedNotice->GetVisibility() == EVisibility::Visible; }

  /** Runs frames, a little real time each, until Done holds; false after 60 s of real time. */
  bool FramesUntil(const std::function<bool()>& Done) const
  {
    return StepUntil(Done, [this] { Frames(1); }, std::chrono::milliseconds(2), std::chrono::seconds(60));
  }

  /** Clicks the tool bar's panorama button; returns the picture's predicted path. */
  fs::path ClickPanorama()
  {
    EXPECT_TRUE(Driver->Click(*Bar().PanoramaButton));
    EXPECT_TRUE(Bar().IsPanoramaRunning());
    return fs::path(ToUtf8(Bar().PanoramaFilePath));
  }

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
    std::sort(Found.begin(), Found.end());
    return Found;
  }

  /** The stand-in's panorama filings as (aid, stored file name). */
  std::vector<std::pair<int32, std::string>> Fullviews() const
  {
    std::vector<std::pair<int32, std::string>> Filings;
    // The list is read as the one member of an object, the form the reader takes.
    TSharedPtr<FJsonObject> Wrapped;
    const FString Text = FromUtf8(("{\"List\": " + ReadBytes(ServiceData / "fullviews.json") + "}").c_str());
    if (FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Wrapped))
    {
      for (const TSharedPtr<FJsonValue>& Item : Wrapped->GetArrayField(TEXT("List")))
      {
        const TSharedPtr<FJsonObject> Object = Item->AsObject();
        Filings.emplace_back(static_cast<int32>(Object->GetNumberField(TEXT("Aid"))), ToUtf8(Object->GetStringField(TEXT("File"))));
      }
    }
    return Filings;
  }

  fs::path Shots;
  fs::path ServiceData;
  WebServiceTesting::FWebServiceProcess Service;
  std::vector<std::string> Saved;
};
}  // namespace

// Two panoramas in a row: each picture is drawn around the player at the predicted numbered path,
// its JPEG goes to the stand-in as it is and is filed with the next aid, the page shows in the
// panel and the detail page goes to the system's browser; closing brings the waiting picture back.
TEST_F(PanoramaGLTest, APanoramaIsDrawnFiledAndShownAsItsPage)
{
  StartPanoramaLevel();
  for (const int32 Aid : {1, 2})
  {
    SCOPED_TRACE(Aid);
    const fs::path Png = ClickPanorama();
    char Name[64];
    std::snprintf(Name, sizeof(Name), "HighresScreenshot%05d.png", Aid - 1);
    EXPECT_EQ(Png, Shots / Name);
    EXPECT_EQ(Bar().PanoramaSavedNotice->GetVisibility(), EVisibility::Hidden);
    ASSERT_TRUE(FramesUntil([this] { return !Bar().IsPanoramaRunning(); }));
    ASSERT_FALSE(Failed());

    const FPicture Picture = Decode(Png, EImageFormat::PNG);
    ASSERT_EQ(Picture.Width, 2048);
    ASSERT_EQ(Picture.Height, 1024);
    EXPECT_TRUE(Picture.Is(1024, 512, 'R')) << "the box ahead is at the centre";
    EXPECT_TRUE(Picture.Is(2, 512, 'B')) << "the box behind is at the left edge";
    EXPECT_TRUE(Picture.Is(2045, 512, 'B')) << "the box behind is at the right edge";
    EXPECT_FALSE(Environment().IsPanorama()) << "the view is flat again once the picture is written";
    ASSERT_EQ(Saved.size(), static_cast<size_t>(Aid));
    EXPECT_EQ(fs::path(Saved.back()), Png) << "the earlier listener still hears of the picture";

    const fs::path Jpeg = fs::path(Png).replace_extension(".jpg");
    const FPicture JpegPicture = Decode(Jpeg, EImageFormat::JPEG);
    EXPECT_EQ(JpegPicture.Width, 2048);
    EXPECT_EQ(JpegPicture.Height, 1024);
    const std::vector<fs::path> Stored = Uploads();
    ASSERT_EQ(Stored.size(), static_cast<size_t>(Aid));
    EXPECT_TRUE(ReadBytes(Stored.back()) == ReadBytes(Jpeg)) << "the stand-in holds the JPEG as it is";
    const std::vector<std::pair<int32, std::string>> Filed = Fullviews();
    ASSERT_EQ(Filed.size(), static_cast<size_t>(Aid));
    EXPECT_EQ(Filed.back(), std::make_pair(Aid, Stored.back().filename().string()));

    const std::string Query = "?pid=1001&aid=" + std::to_string(Aid);
    EXPECT_EQ(ToUtf8(Bar().PanoramaBrowser->GetUrl()), Service.Base() + "/plates/ue4" + Query);
    EXPECT_EQ(ToUtf8(WebSiteAddress()), Service.Base());
    EXPECT_EQ(Bar().PanoramaPanelImage->GetImage(), &GetGlobalStyle().PanoPictureDialogBg);
    EXPECT_EQ(Bar().PanoramaBrowser->GetVisibility(), EVisibility::Visible);
    EXPECT_EQ(Bar().PanoramaSavedNotice->GetVisibility(), EVisibility::Visible);
    EXPECT_EQ(Bar().PanoramaCloseButton->GetVisibility(), EVisibility::Visible);

    Frames(1);
    const TSharedPtr<SWidget> Detail = Driver->FindWidgetByText(TEXT("预览VR照片"));
    ASSERT_TRUE(Detail.IsValid());
    ASSERT_TRUE(Driver->Click(*Detail));
    const TArray<FString> Launched = FPlatformProcess::GetLaunchedURLs();
    ASSERT_GT(Launched.Num(), 0);
    EXPECT_EQ(ToUtf8(Launched.Last()), Service.Base() + "/plates/Ue4Detail" + Query);
    EXPECT_EQ(Bar().PanoramaBrowser->GetVisibility(), EVisibility::Visible) << "the panel stays as it is";

    ASSERT_TRUE(Driver->Click(*Bar().PanoramaCloseButton));
    Frames(1);
    EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Hidden);
    EXPECT_EQ(Bar().PanoramaPanelImage->GetImage(), &GetGlobalStyle().Screenhoting);
    EXPECT_EQ(Bar().PanoramaBrowser->GetVisibility(), EVisibility::Hidden);
    EXPECT_EQ(Bar().PanoramaCloseButton->GetVisibility(), EVisibility::Hidden);
  }
}

// A screenshot folder that cannot be made (a file stands in its way): no picture is written, the
// view is flat again at once, the wait ends at its time-out with the failure text, nothing is
// uploaded, and the saved notice still reaches its earlier listener.
TEST_F(PanoramaGLTest, APictureThatCannotBeWrittenEndsTheWaitAndThePanoramaView)
{
  WriteContentFile("blocker", "x");
  WriteShotFolderSetting(ContentDir / "blocker" / "shots");
  StartPanoramaLevel();
  ClickPanorama();
  EXPECT_TRUE(Environment().IsPanorama());
  Frames(3);
  EXPECT_FALSE(Environment().IsPanorama()) << "the view must not stay a panorama without its picture";
  EXPECT_TRUE(Bar().IsPanoramaRunning());

  // The clock past the time-out, in coarse frames.
  GEngine->FixedFrameRate = 4.0f;
  Wait(SVRScreenOption::PanoramaTimeoutSeconds + 1.0);
  GEngine->FixedFrameRate = 60.0f;
  EXPECT_FALSE(Bar().IsPanoramaRunning());
  EXPECT_TRUE(Failed());
  EXPECT_EQ(Bar().PanoramaCloseButton->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(Bar().PanoramaPanelImage->GetImage(), &GetGlobalStyle().Screenhoting);
  EXPECT_TRUE(Uploads().empty());
  EXPECT_FALSE(Environment().IsPanorama());

  // An ordinary high-resolution screenshot afterwards is flat and its notice goes where it went.
  FPaths::SetScreenShotDir(FromUtf8(Shots.string().c_str()));
  Controller->ConsoleCommand(TEXT("HighResShot 64x32"), true);
  Frames(2);
  ASSERT_EQ(Saved.size(), 1u);
  const FPicture Flat = Decode(Saved[0], EImageFormat::PNG);
  EXPECT_EQ(Flat.Width, 64);
  EXPECT_TRUE(Flat.Is(32, 16, 'R')) << "the box ahead";
  EXPECT_FALSE(Flat.Is(1, 16, 'B')) << "a flat view shows nothing of the box behind";
}

// The level changes while the panorama's upload is under way: the old tool bar is gone, its
// reply files nothing and changes nothing, and the next ordinary upload is filed as a screenshot.
TEST_F(PanoramaGLTest, AReplyAfterALevelChangeDoesNothing)
{
  StartPanoramaLevel();
  const fs::path Jpeg = ClickPanorama().replace_extension(".jpg");
  // The frame that writes the JPEG also starts its upload; its reply comes on a later frame.
  ASSERT_TRUE(FramesUntil([&] { return fs::exists(Jpeg); }));
  const TWeakPtr<SVRScreenOption> OldBar = Controller->HUDWidget->ScreenOptionWidget;
  const int32 AidBefore = GPanoramaAid;
  ASSERT_TRUE(GEngine->LoadMap(TEXT("/Game/Maps/Level_Other")));
  EXPECT_FALSE(OldBar.IsValid());
  Frames(1);
  FindLevelObjects();

  ASSERT_TRUE(FramesUntil([this] { return Uploads().size() == 1; }));
  UploadScreenshot(FromUtf8(Jpeg.string().c_str()));
  ASSERT_TRUE(FramesUntil([this] { return fs::exists(ServiceData / "screenshots.json"); }));
  Frames(5);
  EXPECT_FALSE(fs::exists(ServiceData / "fullviews.json"));
  EXPECT_EQ(GPanoramaAid, AidBefore);
  EXPECT_FALSE(GPanoramaPageReady);
  EXPECT_FALSE(Bar().IsPanoramaRunning());
  EXPECT_NE(Bar().PanoramaBrowser->GetVisibility(), EVisibility::Visible);
  EXPECT_FALSE(Failed());
}

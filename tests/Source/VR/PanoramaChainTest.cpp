// The panorama chain on a tool bar of its own: the failures that end the wait with the failure
// text and no timer left, one panorama at a time, closing while waiting, and an encoder that
// cannot make the JPEG.
#include "Fixtures/GameContentFixture.h"
#include "ARMaterialManager.h"
#include "Async/TaskGraph.h"
#include "GameStatics.h"
#include "HAL/PlatformProcess.h"
#include "HttpModule.h"
#include "WebServiceProcess.h"
#include "HighResScreenshot.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "SVRScreenOption.h"
#include "SWebBrowser.h"
#include "Fixtures/StepUntil.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace
{
class PanoramaChainTest : public FGameContentFixture
{
protected:
  void SetUp() override
  {
    FGameContentFixture::SetUp();
    Shots = ContentDir / "Screenshots";
    fs::create_directories(Shots);
    SavedDir = FPaths::ScreenShotDir();
    SavedUploadUrl = GUploadUrl;
    GScreenshotBitmapIndex = -1;
    // Nothing listens there: no case below gets as far as an upload.
    GUploadUrl = TEXT("http://127.0.0.1:9/upload");
    Driver.SetContent(SAssignNew(Bar, SVRScreenOption));
    Driver.Tick();
  }
  void TearDown() override
  {
    Bar.Reset();
    FPaths::SetScreenShotDir(SavedDir);
    GUploadUrl = SavedUploadUrl;
    FGameContentFixture::TearDown();
  }
  /** Points the screenshot folder at Shots (the settings reload on each click may not touch it). */
  void Click()
  {
    FPaths::SetScreenShotDir(UTF8_TO_TCHAR(Shots.string().c_str()));
    Bar->OnPanoramaClicked();
  }
  bool Failed() const { return Bar->PanoramaFailedNotice->GetVisibility() == EVisibility::Visible; }
  static void WritePng(const FString& Path)
  {
    TArray<uint8> Raw;
    Raw.Init(200, 8 * 4 * 4);
    const IImageWrapperPtr Png = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG);
    ASSERT_TRUE(Png->SetRaw(Raw.GetData(), Raw.Num(), 8, 4, ERGBFormat::BGRA, 8));
    ASSERT_TRUE(FFileHelper::SaveArrayToFile(Png->GetCompressed(0), *Path));
  }

  FSlateTestDriver Driver{FVector2D(800.0f, 600.0f)};
  TSharedPtr<SVRScreenOption> Bar;
  fs::path Shots;
  FString SavedDir;
  FString SavedUploadUrl;
};

TEST_F(PanoramaChainTest, FailuresEndTheWaitWithTheNoticeAndNoTimerLeft)
{
  enum class EKind { NoPicture, NotAPng, JpegPathIsAFolder, NoUploadAddress };
  struct FCase { const char* Name; EKind Kind; double FailsWithin; };
  const FCase Cases[] = {
      {"no picture is ever written", EKind::NoPicture, SVRScreenOption::PanoramaTimeoutSeconds + 1.0},
      {"the picture is not a PNG", EKind::NotAPng, SVRScreenOption::PanoramaUnreadableSeconds + 1.5},
      {"the JPEG path is a folder", EKind::JpegPathIsAFolder, 1.0},
      {"no upload address", EKind::NoUploadAddress, 0.0},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    GUploadUrl = Case.Kind == EKind::NoUploadAddress ? FString() : FString(TEXT("http://127.0.0.1:9/upload"));
    Click();
    const FString Png = Bar->PanoramaFilePath;
    ASSERT_FALSE(Png.IsEmpty());
    if (Case.Kind == EKind::NotAPng)
    {
      std::ofstream(TCHAR_TO_UTF8(*Png)) << "not a picture";
    }
    else if (Case.Kind == EKind::JpegPathIsAFolder)
    {
      WritePng(Png);
      fs::create_directories(TCHAR_TO_UTF8(*FPaths::ChangeExtension(Png, TEXT("jpg"))));
    }
    if (Case.FailsWithin > 0.0)
    {
      EXPECT_TRUE(Bar->IsPanoramaRunning());
      EXPECT_FALSE(Failed());
      EXPECT_EQ(Bar->PanoramaCloseButton->GetVisibility(), EVisibility::Visible) << "closable while waiting";
      Driver.AdvanceTime(Case.FailsWithin, 0.1f);
    }
    EXPECT_FALSE(Bar->IsPanoramaRunning());
    EXPECT_TRUE(Failed());
    EXPECT_EQ(Bar->PanoramaCloseButton->GetVisibility(), EVisibility::Visible);
    EXPECT_FALSE(Bar->PanoramaBrowser->GetVisibility() == EVisibility::Visible);
    // The next click starts afresh: the notice goes, the chain runs.
    Bar->OnPanoramaPanelCloseClicked();
    // The picture files are taken: the next case gets the next number.
    std::ofstream(TCHAR_TO_UTF8(*Png)) << "x";
  }
}

TEST_F(PanoramaChainTest, ASecondClickWhileRunningStartsNothingAndClosingEndsTheChain)
{
  Click();
  const FString First = Bar->PanoramaFilePath;
  ASSERT_TRUE(Bar->IsPanoramaRunning());
  std::ofstream(TCHAR_TO_UTF8(*First)) << "taken";  // a second chain would predict the next name
  Click();
  EXPECT_EQ(Bar->PanoramaFilePath, First);
  Bar->OnPanoramaPanelCloseClicked();
  EXPECT_FALSE(Bar->IsPanoramaRunning());
  // With the chain ended, a picture appearing later is not taken up: no failure, no JPEG.
  fs::remove(TCHAR_TO_UTF8(*First));
  WritePng(First);
  Driver.AdvanceTime(SVRScreenOption::PanoramaTimeoutSeconds + 1.0, 0.25f);
  EXPECT_FALSE(Failed());
  EXPECT_FALSE(fs::exists(TCHAR_TO_UTF8(*FPaths::ChangeExtension(First, TEXT("jpg")))));
}

TEST_F(PanoramaChainTest, NoFreeNumberFailsAtOnce)
{
  std::ofstream((Shots / "HighresScreenshot99999.png").string()) << "old";
  GScreenshotBitmapIndex = 99998;
  Click();
  EXPECT_FALSE(Bar->IsPanoramaRunning());
  EXPECT_TRUE(Failed());
  Driver.AdvanceTime(1.0, 0.1f);
  EXPECT_FALSE(fs::exists(Shots / "HighresScreenshot99999.jpg")) << "the old picture is not taken up";
}

/** The chain against the stand-in on loopback: the picture is written where it was predicted. */
class PanoramaServiceTest : public PanoramaChainTest
{
protected:
  void SetUp() override
  {
    PanoramaChainTest::SetUp();
    FPlatformProcess::SetHeadless(true);
    ASSERT_TRUE(Server.Start(WEBSERVICE_EXE, Key, WEBSERVICE_CATALOGUE, ContentDir / "service-data")) << Server.FirstLine;
    SavedServerUrl = GServerUrl;
    SavedKey = GServerKey;
    GServerUrl = UTF8_TO_TCHAR((Server.Base() + "/api").c_str());
    GServerKey = UTF8_TO_TCHAR(Key.c_str());
    GUploadUrl = UTF8_TO_TCHAR((Server.Base() + "/upload?key=test%20key%7C7%7Cx").c_str());
  }
  void TearDown() override
  {
    FHttpModule::Get().ShutdownModule();
    Server.Stop();
    GServerUrl = SavedServerUrl;
    GServerKey = SavedKey;
    PanoramaChainTest::TearDown();
  }
  /** Ticks the widgets and the game-thread queue until Done holds; the limit guards against a hang. */
  bool PumpUntil(const std::function<bool()>& Done)
  {
    return StepUntil(
        Done,
        [this] {
          Driver.Tick(0.05f);
          FGameThreadTasks::Pump();
        },
        std::chrono::milliseconds(2), std::chrono::seconds(30));
  }
  void ClickAndWritePicture()
  {
    Click();
    ASSERT_TRUE(Bar->IsPanoramaRunning());
    WritePng(Bar->PanoramaFilePath);
  }

  const std::string Key = "test key|7|x";
  WebServiceTesting::FWebServiceProcess Server;
  FString SavedServerUrl;
  FString SavedKey;
};

TEST_F(PanoramaServiceTest, AFiledPanoramaShowsItsPageAndTheDetailGoesToTheSystemBrowser)
{
  for (const int32 Aid : {1, 2})
  {
    SCOPED_TRACE(Aid);
    ClickAndWritePicture();
    ASSERT_TRUE(PumpUntil([this] { return !Bar->IsPanoramaRunning(); }));
    EXPECT_FALSE(Failed());
    EXPECT_EQ(Bar->PanoramaBrowser->GetVisibility(), EVisibility::Visible);
    EXPECT_EQ(Bar->PanoramaSavedNotice->GetVisibility(), EVisibility::Visible);
    EXPECT_EQ(Bar->PanoramaBrowser->GetUrl(), WebSiteAddress() + FString::Printf(TEXT("/plates/ue4?pid=7&aid=%d"), Aid));
    EXPECT_TRUE(fs::exists(ContentDir / "service-data" / "fullviews.json"));
    Bar->OnPanoramaDetailClicked();
    const TArray<FString> Launched = FPlatformProcess::GetLaunchedURLs();
    ASSERT_GT(Launched.Num(), 0);
    EXPECT_EQ(Launched.Last(), WebSiteAddress() + FString::Printf(TEXT("/plates/Ue4Detail?pid=7&aid=%d"), Aid));
    Bar->OnPanoramaPanelCloseClicked();
  }
  // Only a web address goes to the system's browser.
  const int32 Before = FPlatformProcess::GetLaunchedURLs().Num();
  for (const TCHAR* Url : {TEXT("file:///etc/passwd"), TEXT("calc.exe"), TEXT("javascript://x/")})
  {
    SCOPED_TRACE(TCHAR_TO_UTF8(Url));
    GServerUrl = Url;
    Bar->OnPanoramaDetailClicked();
    EXPECT_EQ(FPlatformProcess::GetLaunchedURLs().Num(), Before);
  }
}

/** An encoder that takes no pixels. */
class FRefusingEncoder : public IImageWrapper
{
public:
  bool SetCompressed(const void*, int32) override { return false; }
  bool SetRaw(const void*, int32, int32, int32, ERGBFormat::Type, int32) override { return false; }
  const TArray<uint8>& GetCompressed(int32) override { return Nothing; }
  bool GetRaw(ERGBFormat::Type, int32, const TArray<uint8>*&) override { return false; }
  int32 GetWidth() const override { return 0; }
  int32 GetHeight() const override { return 0; }

private:
  TArray<uint8> Nothing;
};

/** The tool bar with the encoder of the test's choosing. */
class SEncoderTestBar : public SVRScreenOption
{
public:
  std::function<IImageWrapperPtr()> Encoder;

protected:
  IImageWrapperPtr CreatePanoramaEncoder() const override { return Encoder(); }
};

TEST_F(PanoramaServiceTest, AnEncoderThatMakesNoJpegEndsTheChainWithoutAnUpload)
{
  struct FCase { const char* Name; std::function<IImageWrapperPtr()> Encoder; };
  const FCase Cases[] = {
      {"no encoder", [] { return IImageWrapperPtr(); }},
      {"the pixels are refused", [] { return IImageWrapperPtr(MakeShared<FRefusingEncoder>()); }},
      // The image wrappers' BMP wrapper takes pixels but encodes nothing.
      {"no bytes", [] { return IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::BMP); }},
  };
  TSharedPtr<SEncoderTestBar> EncoderBar;
  Driver.SetContent(SAssignNew(EncoderBar, SEncoderTestBar));
  Bar = EncoderBar;
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    EncoderBar->Encoder = Case.Encoder;
    ClickAndWritePicture();
    Driver.AdvanceTime(1.0, 0.1f);
    EXPECT_FALSE(Bar->IsPanoramaRunning()) << "no retry: the encoder will not change its mind";
    EXPECT_TRUE(Failed());
    EXPECT_EQ(Bar->PanoramaCloseButton->GetVisibility(), EVisibility::Visible);
    EXPECT_FALSE(fs::exists(TCHAR_TO_UTF8(*FPaths::ChangeExtension(Bar->PanoramaFilePath, TEXT("jpg")))));
    Bar->OnPanoramaPanelCloseClicked();
  }
  // An ordinary upload afterwards is the only one the stand-in has seen.
  const fs::path Picture = ContentDir / "plain.jpg";
  WritePng(UTF8_TO_TCHAR(Picture.string().c_str()));
  UploadScreenshot(UTF8_TO_TCHAR(Picture.string().c_str()));
  ASSERT_TRUE(PumpUntil([this] { return fs::exists(ContentDir / "service-data" / "screenshots.json"); }));
  EXPECT_EQ(std::distance(fs::directory_iterator(ContentDir / "service-data" / "uploads"), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(ContentDir / "service-data" / "fullviews.json"));
}

// What a level change does to the tool bar, here under the sanitizers: the bar goes while its
// upload is under way, and the reply touches nothing of it and files nothing.
TEST_F(PanoramaServiceTest, AReplyAfterTheToolBarIsGoneDoesNothing)
{
  ClickAndWritePicture();
  const fs::path Jpeg = TCHAR_TO_UTF8(*FPaths::ChangeExtension(Bar->PanoramaFilePath, TEXT("jpg")));
  ASSERT_TRUE(PumpUntil([&] { return fs::exists(Jpeg); }));
  const TWeakPtr<SVRScreenOption> Gone = Bar;
  const int32 AidBefore = GPanoramaAid;
  Bar.Reset();
  Driver.SetContent(SNew(SBox));
  ASSERT_FALSE(Gone.IsValid());
  const fs::path Uploads = ContentDir / "service-data" / "uploads";
  ASSERT_TRUE(PumpUntil([&] { return fs::is_directory(Uploads) && !fs::is_empty(Uploads); }));
  UploadScreenshot(UTF8_TO_TCHAR(Jpeg.string().c_str()));
  ASSERT_TRUE(PumpUntil([this] { return fs::exists(ContentDir / "service-data" / "screenshots.json"); }));
  EXPECT_FALSE(fs::exists(ContentDir / "service-data" / "fullviews.json"));
  EXPECT_EQ(GPanoramaAid, AidBefore);
}

TEST_F(PanoramaServiceTest, ARefusedOrUnreachableServiceEndsTheChainAndLeavesOrdinaryUploadsAlone)
{
  struct FCase { const char* Name; bool bStopService; };
  const FCase Cases[] = {{"the key is refused", false}, {"the service is stopped", true}};
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    const FString GoodUploadUrl = GUploadUrl;
    if (Case.bStopService)
    {
      Server.Stop();
    }
    else
    {
      GUploadUrl = UTF8_TO_TCHAR((Server.Base() + "/upload?key=wrong").c_str());
    }
    ClickAndWritePicture();
    ASSERT_TRUE(PumpUntil([this] { return !Bar->IsPanoramaRunning(); }));
    EXPECT_TRUE(Failed());
    EXPECT_NE(Bar->PanoramaBrowser->GetVisibility(), EVisibility::Visible);
    Bar->OnPanoramaPanelCloseClicked();
    GUploadUrl = GoodUploadUrl;
    if (!Case.bStopService)
    {
      // An ordinary picture after the failed panorama is filed as a screenshot.
      const fs::path Picture = ContentDir / "plain.jpg";
      WritePng(UTF8_TO_TCHAR(Picture.string().c_str()));
      UploadScreenshot(UTF8_TO_TCHAR(Picture.string().c_str()));
      EXPECT_TRUE(PumpUntil([this] { return fs::exists(ContentDir / "service-data" / "screenshots.json"); }));
      EXPECT_FALSE(fs::exists(ContentDir / "service-data" / "fullviews.json"));
    }
  }
}
}  // namespace

// The panorama chain on a tool bar of its own: the failures that end the wait with the failure
// text and no timer left, one panorama at a time, and closing while waiting.
#include "Fixtures/GameContentFixture.h"
#include "GameStatics.h"
#include "HighResScreenshot.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "SVRScreenOption.h"
#include "SWebBrowser.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
    EXPECT_FALSE(Failed());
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
}  // namespace

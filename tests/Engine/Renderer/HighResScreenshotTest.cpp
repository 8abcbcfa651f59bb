// The screenshot code against a capture source of the test's own (no GL): the command, the file
// names, the formats, the silent mode and the failures. Real files in a temporary folder.

#include "HighResScreenshot.h"

#include "../Core/CoreTestSupport.h"
#include "../ImageWrapper/ImageWrapperTestHelpers.h"
#include "HAL/IConsoleManager.h"
#include "IImageWrapperModule.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The colour the fake source draws at a pixel: every pixel tells where it is.
FColor PatternAt(int32 X, int32 Y)
{
  return FColor(static_cast<uint8>(X * 7), static_cast<uint8>(Y * 5), static_cast<uint8>(X + Y), 255);
}

struct FDecoded
{
  int32 Width = 0;
  int32 Height = 0;
  std::vector<uint8> Bgra;

  FColor At(int32 X, int32 Y) const
  {
    const uint8* P = &Bgra[(static_cast<size_t>(Y) * Width + X) * 4];
    return FColor(P[2], P[1], P[0], P[3]);
  }
};

FDecoded DecodePng(const std::string& Bytes)
{
  FDecoded Result;
  IImageWrapperPtr Wrapper = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG);
  const TArray<uint8>* Raw = nullptr;
  if (Wrapper && Wrapper->SetCompressed(Bytes.data(), static_cast<int32>(Bytes.size())) &&
      Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw))
  {
    Result.Width = Wrapper->GetWidth();
    Result.Height = Wrapper->GetHeight();
    Result.Bgra.assign(Raw->GetData(), Raw->GetData() + Raw->Num());
  }
  return Result;
}

bool StartsWith(const std::string& Bytes, const std::string& Magic)
{
  return Bytes.compare(0, Magic.size(), Magic) == 0;
}

const std::string PngMagic = "\x89PNG";
const std::string JpegMagic = "\xFF\xD8\xFF";

class HighResScreenshotTest : public testing::Test
{
protected:
  void SetUp() override
  {
    FPaths::SetScreenShotDir(Temp.Path("shots/"));
    GScreenshotBitmapIndex = -1;
    GIsHighResScreenshot = false;
    FScreenshotRequest::Reset();
    FHighResScreenshotCapture::SetSilentScreenshots(false, FString());
    FHighResScreenshotCapture::SetSource(
      {[this] { return ViewportSize; },
       [this](FIntPoint Size, TArray<FColor>& OutPixels) {
         Asked.push_back(Size);
         if (!bCaptureSucceeds)
         {
           return false;
         }
         OutPixels.Reset();
         for (int32 Y = 0; Y < Size.Y; ++Y)
         {
           for (int32 X = 0; X < Size.X; ++X)
           {
             OutPixels.Add(PatternAt(X, Y));
           }
         }
         if (bCaptureShort)
         {
           OutPixels.Pop();
         }
         return true;
       }});
    FHighResScreenshotCapture::OnScreenshotSaved().BindLambda(
      [this](const FString& Path) { Notices.push_back(ToUtf8(Path)); });
    FHighResScreenshotCapture::RegisterConsoleCommand();
  }

  void TearDown() override
  {
    FHighResScreenshotCapture::UnregisterConsoleCommand();
    FHighResScreenshotCapture::OnScreenshotSaved().Unbind();
    FHighResScreenshotCapture::ClearSource();
    FHighResScreenshotCapture::SetSilentScreenshots(false, FString());
    FScreenshotRequest::Reset();
    GIsHighResScreenshot = false;
    GScreenshotBitmapIndex = -1;
    FPaths::SetScreenShotDir(FString());
  }

  static void Console(const char* Line) { IConsoleManager::Get().ProcessUserConsoleInput(*FString(Line)); }

  // One frame of the viewport: takes the pending screenshot, if any.
  static bool Draw() { return FHighResScreenshotCapture::ProcessPendingScreenshot(); }

  std::string Shot(int Number) const
  {
    char Name[64];
    std::snprintf(Name, sizeof(Name), "shots/HighresScreenshot%05d.png", Number);
    return Name;
  }

  std::vector<std::string> ShotsFolder() const
  {
    return fs::exists(Temp.Native("shots")) ? Temp.List("shots") : std::vector<std::string>();
  }

  // The error lines the screenshot code logged since the last call.
  std::vector<std::string> Errors()
  {
    std::vector<std::string> Found;
    for (const FLogCapture::FLine& Line : Log.Take())
    {
      if (Line.Category == "LogHighResScreenshot" && Line.Verbosity == ELogVerbosity::Error)
      {
        Found.push_back(Line.Text);
      }
    }
    return Found;
  }

  FScopedTempDir Temp;
  FLogCapture Log;
  FIntPoint ViewportSize = FIntPoint(320, 180);
  bool bCaptureSucceeds = true;
  bool bCaptureShort = false;
  std::vector<FIntPoint> Asked;
  std::vector<std::string> Notices;
};
}  // namespace

// "HighResShot 640x320" arms a shot that the next frame draws and writes as a PNG of that size under
// the next free running number; the shot after it takes the number after that.
TEST_F(HighResScreenshotTest, HighResShotWritesAPngOfTheSizeWithTheNextRunningNumber)
{
  Temp.WriteBytes(Shot(0), "old");
  Temp.WriteBytes(Shot(1), "old");

  Console("HighResShot 640x320");
  EXPECT_TRUE(GIsHighResScreenshot);
  EXPECT_EQ(ShotsFolder().size(), 2u) << "nothing is written before the viewport draws";

  ASSERT_TRUE(Draw());
  const FDecoded Picture = DecodePng(Temp.ReadBytes(Shot(2)));
  ASSERT_EQ(Picture.Width, 640);
  ASSERT_EQ(Picture.Height, 320);
  for (const FIntPoint& P : {FIntPoint(0, 0), FIntPoint(639, 0), FIntPoint(17, 300), FIntPoint(639, 319)})
  {
    EXPECT_EQ(Picture.At(P.X, P.Y), PatternAt(P.X, P.Y)) << P.X << "," << P.Y;
  }
  EXPECT_EQ(GScreenshotBitmapIndex, 2);
  EXPECT_FALSE(GIsHighResScreenshot);
  EXPECT_EQ(Notices, std::vector<std::string>{Temp.Native(Shot(2))});

  Console("HighResShot 640x320");
  ASSERT_TRUE(Draw());
  EXPECT_EQ(DecodePng(Temp.ReadBytes(Shot(3))).Width, 640);
  EXPECT_EQ(GScreenshotBitmapIndex, 3);

  // Nothing pending: a frame takes no shot. Only whole files are left in the folder.
  EXPECT_FALSE(Draw());
  EXPECT_EQ(Asked.size(), 2u);
  EXPECT_EQ(ShotsFolder(), (std::vector<std::string>{"HighresScreenshot00000.png", "HighresScreenshot00001.png",
                                                     "HighresScreenshot00002.png", "HighresScreenshot00003.png"}));
  EXPECT_TRUE(Errors().empty());
}

// The running number starts above the last one used and skips files that exist; lower files do not
// matter. With no free number up to 99999 nothing is written.
TEST_F(HighResScreenshotTest, NumberingSkipsExistingFilesAboveTheLastNumber)
{
  struct FCase
  {
    int32 LastIndex;
    std::vector<int> Existing;
    int Expected;  // -1: no file
  };
  const FCase Cases[] = {
    {-1, {}, 0}, {41, {42, 43}, 44}, {41, {3, 40}, 42}, {99997, {}, 99998}, {99998, {99999}, -1},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(testing::Message() << "last " << Case.LastIndex << ", expected " << Case.Expected);
    std::error_code Ignored;
    fs::remove_all(Temp.Native("shots"), Ignored);
    for (const int Number : Case.Existing)
    {
      Temp.WriteBytes(Shot(Number), "old");
    }
    GScreenshotBitmapIndex = Case.LastIndex;
    Console("HighResShot 8x4");
    if (Case.Expected < 0)
    {
      EXPECT_FALSE(Draw());
      EXPECT_EQ(GScreenshotBitmapIndex, Case.LastIndex);
      EXPECT_EQ(ShotsFolder().size(), Case.Existing.size());
      EXPECT_EQ(Errors().size(), 1u);
    }
    else
    {
      EXPECT_TRUE(Draw());
      EXPECT_TRUE(StartsWith(Temp.ReadBytes(Shot(Case.Expected)), PngMagic));
      EXPECT_EQ(GScreenshotBitmapIndex, Case.Expected);
    }
  }
}

// "HighResShot N" multiplies the viewport's size.
TEST_F(HighResScreenshotTest, TheMultiplierFormScalesTheViewport)
{
  const std::pair<const char*, FIntPoint> Cases[] = {
    {"HighResShot 2", FIntPoint(640, 360)}, {"HighResShot 1.5", FIntPoint(480, 270)}, {"HighResShot 1", FIntPoint(320, 180)}};
  for (const auto& [Line, Size] : Cases)
  {
    SCOPED_TRACE(Line);
    Asked.clear();
    Console(Line);
    ASSERT_TRUE(Draw());
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0], Size);
  }
  const FDecoded Last = DecodePng(Temp.ReadBytes(Shot(2)));
  EXPECT_EQ(Last.Width, 320);
  EXPECT_EQ(Last.Height, 180);
}

// Arguments the command cannot take arm nothing and say why.
TEST_F(HighResScreenshotTest, BadArgumentsArmNothingAndAreLogged)
{
  const char* const Lines[] = {
    "HighResShot",          "HighResShot 0x10",          "HighResShot 10x0",        "HighResShot 10xabc",
    "HighResShot x",        "HighResShot -5x10",         "HighResShot 10x-5",       "HighResShot 2x",
    "HighResShot 0.5",      "HighResShot 11",            "HighResShot abc",         "HighResShot 1.2.3",
    "HighResShot 20000x10", "HighResShot 99999999999x9", "HighResShot 64x32 extra",
  };
  for (const char* Line : Lines)
  {
    SCOPED_TRACE(Line);
    Console(Line);
    EXPECT_FALSE(GIsHighResScreenshot);
    EXPECT_FALSE(Draw());
    EXPECT_EQ(Errors().size(), 1u);
  }
  // A multiplier that makes the picture too large.
  ViewportSize = FIntPoint(2000, 100);
  Console("HighResShot 9");
  EXPECT_FALSE(GIsHighResScreenshot);
  EXPECT_EQ(Errors().size(), 1u);

  // The multiplier needs a viewport to multiply.
  FHighResScreenshotCapture::ClearSource();
  Console("HighResShot 2");
  EXPECT_FALSE(GIsHighResScreenshot);
  EXPECT_EQ(Errors().size(), 1u);

  EXPECT_TRUE(Asked.empty());
  EXPECT_TRUE(ShotsFolder().empty());
  EXPECT_TRUE(Notices.empty());
}

// The silent mode writes under the given name, in the format its extension names, creating missing
// folders, without a notice and without touching the running number; off again, shots are numbered
// and announced.
TEST_F(HighResScreenshotTest, TheSilentModeWritesUnderTheGivenNameWithoutANotice)
{
  const std::string Frame0 = Temp.Native("export/temp/HighresScreenshot00000.jpeg");
  FHighResScreenshotCapture::SetSilentScreenshots(true, FromUtf8(Frame0));
  Console("HighResShot 256x128");
  ASSERT_TRUE(Draw());
  EXPECT_TRUE(StartsWith(Temp.ReadBytes("export/temp/HighresScreenshot00000.jpeg"), JpegMagic));
  EXPECT_EQ(ImageWrapperTest::Probe(Frame0), "mjpeg,256,128");

  // The export's next frame.
  const std::string Frame1 = Temp.Native("export/temp/HighresScreenshot00001.jpeg");
  FHighResScreenshotCapture::SetSilentScreenshots(true, FromUtf8(Frame1));
  Console("HighResShot 256x128");
  ASSERT_TRUE(Draw());
  EXPECT_EQ(ImageWrapperTest::Probe(Frame1), "mjpeg,256,128");

  // The extension, in any case, chooses the format; an unknown one gets PNG data.
  const std::pair<const char*, std::string> Names[] = {
    {"other/a.JPG", JpegMagic}, {"other/b.png", PngMagic}, {"other/c.shot", PngMagic}};
  for (const auto& [Name, Magic] : Names)
  {
    SCOPED_TRACE(Name);
    FHighResScreenshotCapture::SetSilentScreenshots(true, Temp.Path(Name));
    Console("HighResShot 16x8");
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(StartsWith(Temp.ReadBytes(Name), Magic));
  }
  EXPECT_TRUE(Notices.empty());
  EXPECT_EQ(GScreenshotBitmapIndex, -1);
  EXPECT_TRUE(ShotsFolder().empty());

  // Silent without a name: numbered, still no notice.
  FHighResScreenshotCapture::SetSilentScreenshots(true, FString());
  Console("HighResShot 16x8");
  ASSERT_TRUE(Draw());
  EXPECT_TRUE(fs::exists(Temp.Native(Shot(0))));
  EXPECT_TRUE(Notices.empty());

  FHighResScreenshotCapture::SetSilentScreenshots(false, FString());
  Console("HighResShot 16x8");
  ASSERT_TRUE(Draw());
  EXPECT_EQ(Notices, std::vector<std::string>{Temp.Native(Shot(1))});
  EXPECT_EQ(Temp.List("export/temp"),
            (std::vector<std::string>{"HighresScreenshot00000.jpeg", "HighresScreenshot00001.jpeg"}));
}

// Without an override the shots go to the game's Saved/Screenshots/ folder, made when missing; the
// override sends them elsewhere.
TEST_F(HighResScreenshotTest, ShotsGoToTheScreenshotFolderAndItsOverride)
{
  const FString PreviousContent = FPaths::GameContentDir();
  FPaths::SetGameContentDir(Temp.Path("game/Content"));
  FPaths::SetScreenShotDir(FString());
  Console("HighResShot 8x8");
  EXPECT_TRUE(Draw());
  EXPECT_TRUE(StartsWith(Temp.ReadBytes("game/Saved/Screenshots/HighresScreenshot00000.png"), PngMagic));

  // An override without a final "/" still gets one before the name.
  FPaths::SetScreenShotDir(Temp.Path("elsewhere/deeper"));
  Console("HighResShot 8x8");
  EXPECT_TRUE(Draw());
  EXPECT_TRUE(StartsWith(Temp.ReadBytes("elsewhere/deeper/HighresScreenshot00001.png"), PngMagic));
  FPaths::SetGameContentDir(PreviousContent);
}

// A capture that fails, or gives the wrong number of pixels, writes nothing, announces nothing,
// keeps the running number, and is not tried again at the next frame.
TEST_F(HighResScreenshotTest, AFailedCaptureWritesNothing)
{
  for (const bool bShort : {false, true})
  {
    SCOPED_TRACE(bShort ? "too few pixels" : "capture failed");
    bCaptureSucceeds = bShort;
    bCaptureShort = bShort;
    Asked.clear();
    Console("HighResShot 64x32");
    EXPECT_FALSE(Draw());
    EXPECT_FALSE(Draw());
    EXPECT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Errors().size(), 1u);
  }
  FHighResScreenshotCapture::ClearSource();
  Console("HighResShot 64x32");
  EXPECT_FALSE(Draw());
  EXPECT_EQ(Errors().size(), 1u);

  EXPECT_FALSE(fs::exists(Temp.Native("shots")));
  EXPECT_EQ(GScreenshotBitmapIndex, -1);
  EXPECT_TRUE(Notices.empty());
}

// A place that cannot be written (a file stands where a folder should be) writes nothing, says so,
// and keeps the running number.
TEST_F(HighResScreenshotTest, AnUnwritablePlaceWritesNothing)
{
  Temp.WriteBytes("blocker", "a file");
  FPaths::SetScreenShotDir(Temp.Path("blocker/shots/"));
  Console("HighResShot 8x8");
  EXPECT_FALSE(Draw());
  EXPECT_EQ(GScreenshotBitmapIndex, -1);

  FHighResScreenshotCapture::SetSilentScreenshots(true, Temp.Path("blocker/frame.jpeg"));
  Console("HighResShot 8x8");
  EXPECT_FALSE(Draw());

  EXPECT_EQ(Errors().size(), 2u);
  EXPECT_EQ(Temp.List(), std::vector<std::string>{"blocker"});
  EXPECT_EQ(Temp.ReadBytes("blocker"), "a file");
  EXPECT_TRUE(Notices.empty());
}

// A request made by code gets its name at once (so the caller can record it, then put the running
// number back) and is written under that name at the next frame, at the high-resolution size.
TEST_F(HighResScreenshotTest, ARequestIsNamedAtOnceAndWrittenAtTheNextFrame)
{
  FPaths::SetScreenShotDir(Temp.Path("level/SnapshotImg"));
  Temp.WriteBytes("level/SnapshotImg/HighresScreenshot00005.png", "old");
  GScreenshotBitmapIndex = 4;
  const int32 Remembered = GScreenshotBitmapIndex;
  GScreenshotResolutionX = 384;
  GScreenshotResolutionY = 216;
  GIsHighResScreenshot = true;
  FScreenshotRequest::RequestScreenshot(FString(), false, true);
  const FString Name = FScreenshotRequest::GetFilename();
  EXPECT_EQ(ToUtf8(Name), Temp.Native("level/SnapshotImg/HighresScreenshot00006.png"));
  EXPECT_EQ(GScreenshotBitmapIndex, 6);
  EXPECT_TRUE(FScreenshotRequest::IsScreenshotRequested());
  GScreenshotBitmapIndex = Remembered;
  EXPECT_FALSE(fs::exists(ToUtf8(Name)));

  ASSERT_TRUE(Draw());
  const FDecoded Picture = DecodePng(Temp.ReadBytes("level/SnapshotImg/HighresScreenshot00006.png"));
  EXPECT_EQ(Picture.Width, 384);
  EXPECT_EQ(Picture.Height, 216);
  EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested());
  EXPECT_EQ(FScreenshotRequest::GetFilename(), Name);
  EXPECT_EQ(GScreenshotBitmapIndex, Remembered);

  // Outside the high-resolution mode the name says "ScreenShot" (00005 is free under that name) and
  // the picture has the viewport's size.
  FScreenshotRequest::RequestScreenshot(FString(), true, true);
  EXPECT_EQ(ToUtf8(FScreenshotRequest::GetFilename()), Temp.Native("level/SnapshotImg/ScreenShot00005.png"));
  EXPECT_TRUE(FScreenshotRequest::ShouldShowUI());
  ASSERT_TRUE(Draw());
  EXPECT_EQ(Asked.back(), FIntPoint(320, 180));

  // No free number: no name and no request.
  GScreenshotBitmapIndex = 99999;
  FScreenshotRequest::RequestScreenshot(FString(), false, true);
  EXPECT_TRUE(FScreenshotRequest::GetFilename().IsEmpty());
  EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested());
  EXPECT_FALSE(Draw());
}

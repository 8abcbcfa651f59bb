// The panorama's addresses and its predicted picture: the viewer id cut from the service key, the
// web site taken from the service address, the percent-encoded page query, and the numbered file
// name the next high-resolution screenshot will get.
#include "GameStatics.h"
#include "HighResScreenshot.h"
#include "Misc/Paths.h"
#include "SVRScreenOption.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Runs the address functions over tables of input and expected text, and the file prediction
// against real files in a temporary folder. The functions under test depend on globals: the
// service address, the screenshot folder and the screenshot counter. Tests that change these save
// the old values first and put them back, in the test itself or in the fixture's teardown. Texts
// are compared as UTF-8 std::string copies, which outlive the conversion's temporary buffer and
// print readably on failure.
std::string Narrow(const FString& Text) { return std::string(TCHAR_TO_UTF8(*Text)); }

TEST(PanoramaAddress, PidIsTheKeysSecondField)
{
  struct FCase { const TCHAR* Key; const TCHAR* Pid; };
  // A key without a bar is its own id, and fields after the second are ignored. "|" has an empty
  // second field, so its id is empty.
  const FCase Cases[] = {
      {TEXT("A|B|C"), TEXT("B")}, {TEXT("A|B"), TEXT("B")}, {TEXT("A"), TEXT("A")},
      {TEXT("|"), TEXT("")},     {TEXT(""), TEXT("")},     {TEXT("demo|1001|secret"), TEXT("1001")},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Narrow(Case.Key));
    EXPECT_EQ(Narrow(PanoramaPidFromKey(Case.Key)), Narrow(Case.Pid));
  }
}

TEST(PanoramaAddress, WebSiteIsSchemeHostAndPortOfTheServiceAddress)
{
  struct FCase { const TCHAR* Url; const TCHAR* Site; };
  const FCase Cases[] = {
      {TEXT("http://127.0.0.1:8080/api/ue4"), TEXT("http://127.0.0.1:8080")},
      {TEXT("https://host.example/"), TEXT("https://host.example")},
      {TEXT("http://127.0.0.1:9"), TEXT("http://127.0.0.1:9")},
      {TEXT("http://h?x=1"), TEXT("http://h")},
      {TEXT("no address"), TEXT("")},
      {TEXT(""), TEXT("")},
  };
  // The checks in the loop are EXPECTs, which do not leave the test on failure, so the restore
  // below is still reached.
  const FString Saved = GServerUrl;
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Narrow(Case.Url));
    GServerUrl = Case.Url;
    EXPECT_EQ(Narrow(WebSiteAddress()), Narrow(Case.Site));
  }
  GServerUrl = Saved;
}

TEST(PanoramaAddress, PageQueryValuesArePercentEncoded)
{
  const FString Saved = GServerUrl;
  GServerUrl = TEXT("http://127.0.0.1:8080/api");
  struct FCase { const TCHAR* Key; int32 Aid; const TCHAR* Url; };
  // The "/api" path is dropped before the page path is added. In the second case the id is "p&q
  // x": its "&" becomes %26, as a bare one would start a new parameter, and its space becomes %20.
  // An empty id still keeps its "pid=".
  const FCase Cases[] = {
      {TEXT("demo|1001|x"), 1, TEXT("http://127.0.0.1:8080/plates/ue4?pid=1001&aid=1")},
      {TEXT("A|p&q x|C"), 2, TEXT("http://127.0.0.1:8080/plates/ue4?pid=p%26q%20x&aid=2")},
      {TEXT("A"), -3, TEXT("http://127.0.0.1:8080/plates/ue4?pid=A&aid=-3")},
      {TEXT("|"), 0, TEXT("http://127.0.0.1:8080/plates/ue4?pid=&aid=0")},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Narrow(Case.Key));
    EXPECT_EQ(Narrow(PanoramaPageUrl(TEXT("/plates/ue4"), PanoramaPidFromKey(Case.Key), Case.Aid)), Narrow(Case.Url));
  }
  GServerUrl = Saved;
}

class PanoramaPrediction : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The process id keeps test processes running side by side out of each other's folders.
    Root = fs::temp_directory_path() / ("vr-panorama-" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left, since a stray picture would
    // shift the predicted number.
    fs::remove_all(Root);
    fs::create_directories(Root);
    SavedDir = FPaths::ScreenShotDir();
    SavedIndex = GScreenshotBitmapIndex;
  }
  void TearDown() override
  {
    FPaths::SetScreenShotDir(SavedDir);
    GScreenshotBitmapIndex = SavedIndex;
    fs::remove_all(Root);
  }
  static void Touch(const fs::path& File)
  {
    // An output stream creates a file but not its folders, so these come first.
    fs::create_directories(File.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(File) << "x";
  }
  fs::path Root;
  FString SavedDir;
  int32 SavedIndex = -1;
};

TEST_F(PanoramaPrediction, TakesTheFirstFreeNumberAboveTheCounterWithoutChangingIt)
{
  const fs::path Shots = Root / "shots";
  // With the counter at 41 the search starts at 42; 42 and 43 are taken, so 44 is expected.
  Touch(Shots / "HighresScreenshot00042.png");
  Touch(Shots / "HighresScreenshot00043.png");
  struct FCase { std::string Folder; std::string Expected; };
  const FCase Cases[] = {
      {Shots.string(), (Shots / "HighresScreenshot00044.png").string()},
      {Shots.string() + "/", (Shots / "HighresScreenshot00044.png").string()},
      // A trailing backslash is a separator of its own: no "/" is added after it.
      {Shots.string() + "\\", Shots.string() + "\\HighresScreenshot00044.png"},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Folder);
    FPaths::SetScreenShotDir(UTF8_TO_TCHAR(Case.Folder.c_str()));
    // Set anew for each case, so that a counter moved by one prediction cannot affect the next.
    GScreenshotBitmapIndex = 41;
    FString Path;
    ASSERT_TRUE(PredictPanoramaFile(Path));
    EXPECT_EQ(Narrow(Path), Case.Expected);
    EXPECT_EQ(GScreenshotBitmapIndex, 41);
  }
}

TEST_F(PanoramaPrediction, FolderNamedPngKeepsItsNameAndTheJpegLandsBeside)
{
  // The folder name itself contains "png", so replacing that text anywhere in the path, rather
  // than just the extension, would point to another folder.
  const fs::path Shots = Root / "pngshots";
  fs::create_directories(Shots);
  FPaths::SetScreenShotDir(UTF8_TO_TCHAR(Shots.string().c_str()));
  GScreenshotBitmapIndex = 41;
  FString Path;
  ASSERT_TRUE(PredictPanoramaFile(Path));
  EXPECT_EQ(Narrow(Path), (Shots / "HighresScreenshot00042.png").string());
  EXPECT_EQ(Narrow(FPaths::ChangeExtension(Path, TEXT("jpg"))), (Shots / "HighresScreenshot00042.jpg").string());
}

TEST_F(PanoramaPrediction, NoFreeNumberFails)
{
  const fs::path Shots = Root / "full";
  // This is the highest number that fits the five digits of the name. Lower numbers are free, but
  // the search goes only upwards from the counter.
  Touch(Shots / "HighresScreenshot99999.png");
  FPaths::SetScreenShotDir(UTF8_TO_TCHAR(Shots.string().c_str()));
  // From 99998 the one candidate, 99999, is taken; from 99999 and 100000 the next number would
  // already need six digits.
  for (const int32 Counter : {99998, 99999, 100000})
  {
    SCOPED_TRACE(Counter);
    GScreenshotBitmapIndex = Counter;
    FString Path = TEXT("unchanged");
    EXPECT_FALSE(PredictPanoramaFile(Path));
  }
}
}  // namespace

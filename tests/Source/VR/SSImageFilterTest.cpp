// The photo panel's filter list, its screenshot-name prediction and the result name it announces,
// on a temporary content folder.
#include "Containers/StringConv.h"
#include "Fixtures/GameContentFixture.h"
#include "HighResScreenshot.h"
#include "Misc/Paths.h"
#include "SARTextComboBox.h"
#include "SSImageFilter.h"
#include "SlateTestDriver.h"
#include "Templates/UniquePtr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Checks SSImageFilter against list files that the tests write into the fixture's temporary
// content folder. Most tests go through WriteList and LoadFilterList and then compare the panel's
// FilterNames, read back by Names(), with an expected list. The prediction test uses no list: it
// works on two process-wide settings, the screenshot folder and GScreenshotBitmapIndex, which
// TearDown puts back for the tests that follow. The result-name test at the end calls a static
// function and so needs neither this fixture nor a panel.
class FImageFilterTest : public FGameContentFixture
{
protected:
  void SetUp() override
  {
    FGameContentFixture::SetUp();
    Driver = MakeUnique<FSlateTestDriver>(FVector2D(1920.0f, 1080.0f));
    Panel = SNew(SSImageFilter).Visibility(EVisibility::Hidden);
  }
  void TearDown() override
  {
    // The panel is released before the driver, the reverse of SetUp, so the driver outlives the
    // widget made under it.
    Panel.Reset();
    Driver.Reset();
    // The folder and the engine's number are globals and would leak into later tests; -1 is the
    // number that stands for "no shot yet" below.
    FPaths::SetScreenShotDir(FString());
    GScreenshotBitmapIndex = -1;
    FGameContentFixture::TearDown();
  }

  std::vector<std::string> Names() const
  {
    std::vector<std::string> Out;
    for (const TSharedPtr<FString>& Name : Panel->FilterNames)
    {
      Out.push_back(ToUtf8(*Name));
    }
    return Out;
  }

  /** Writes Bytes as the list file "list.json" and returns its path. */
  FString WriteList(const std::string& Bytes) const
  {
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the path is returned. Binary mode keeps a leading BOM and line ends as given.
    std::ofstream((ContentDir / "list.json").string(), std::ios::binary) << Bytes;
    return FromUtf8((ContentDir / "list.json").string());
  }

  TUniquePtr<FSlateTestDriver> Driver;
  TSharedPtr<SSImageFilter> Panel;
};
}  // namespace

TEST_F(FImageFilterTest, LoadFilterListKeepsOrRebuildsTheList)
{
  const std::string Bom = "\xEF\xBB\xBF";
  struct FCase
  {
    const char* Name;
    std::string Bytes;  // empty: no file
    bool bExpected;
    std::vector<std::string> List;
  };
  // What the panel holds after loading a list with the single filter "P": its own entry "无" comes
  // first, then the names from the file. Cases that expect Previous must leave that list
  // untouched.
  const std::vector<std::string> Previous = {"无", "P"};
  // Success and replacement are separate results. A top-level object without filters, such as an
  // empty array or a missing key, returns true but keeps the old names. An element without a name
  // still takes a position, as an empty name, while elements that are not objects take none.
  const FCase Cases[] = {
      {"two filters", R"({"ImageFilter": [{"ImageFilterName": "A"}, {"ImageFilterName": "B", "Filter": "X"}]})", true, {"无", "A", "B"}},
      {"empty array", R"({"ImageFilter": []})", true, Previous},
      {"missing key", R"({"Other": 1})", true, Previous},
      {"missing file", "", false, Previous},
      {"not JSON", R"({"ImageFilter": [)", false, Previous},
      {"array at the top", R"([{"ImageFilterName": "A"}])", false, Previous},
      {"element without a name", R"({"ImageFilter": [{"Filter": "X"}, {"ImageFilterName": "B"}]})", true, {"无", "", "B"}},
      {"non-object elements skipped", R"({"ImageFilter": [1, "A", null, [], {"ImageFilterName": "B"}]})", true, {"无", "B"}},
      {"Chinese names", R"({"ImageFilter": [{"ImageFilterName": "铅笔素描"}, {"ImageFilterName": "油画"}]})", true, {"无", "铅笔素描", "油画"}},
      {"Chinese names after a BOM", Bom + R"({"ImageFilter": [{"ImageFilterName": "卡通"}]})", true, {"无", "卡通"}},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    // Every case starts again from the same list; otherwise a case that keeps the list would show
    // the names of the case before it.
    ASSERT_TRUE(Panel->LoadFilterList(WriteList(R"({"ImageFilter": [{"ImageFilterName": "P"}]})")));
    ASSERT_EQ(Names(), Previous);
    // No test code writes none.json, so this path stands for the missing file unless the case
    // brings its own bytes.
    FString Path = FromUtf8((ContentDir / "none.json").string());
    if (!Case.Bytes.empty())
    {
      Path = WriteList(Case.Bytes);
    }
    EXPECT_EQ(Panel->LoadFilterList(Path), Case.bExpected);
    EXPECT_EQ(Names(), Case.List);
  }
  EXPECT_FALSE(Panel->LoadFilterList(FString()));
}

// The chosen entry's number is its position; with equal names the later one counts.
TEST_F(FImageFilterTest, TheLaterOfEqualNamesGivesTheNumber)
{
  ASSERT_TRUE(Panel->LoadFilterList(WriteList(R"({"ImageFilter": [{"ImageFilterName": "A"}, {"ImageFilterName": "B"}, {"ImageFilterName": "A"}]})")));
  struct FCase
  {
    int32 Option;
    int32 Number;
  };
  // Position 0 is "无", so positions 1 and 3 both hold "A". Choosing option 1 therefore gives
  // number 3: the match goes by name and not by which entry was picked.
  for (const FCase& Case : {FCase{0, 0}, FCase{1, 3}, FCase{2, 2}, FCase{3, 3}})
  {
    SCOPED_TRACE(Case.Option);
    Panel->FilterComboBox->SetSelectedItem(Panel->FilterNames[Case.Option]);
    Panel->ApplyFilter();
    EXPECT_EQ(Panel->FilterIndex, Case.Number);
    // Closing ends the run begun by ApplyFilter, so the next option starts from an idle panel.
    Panel->OnCloseClicked();
    EXPECT_FALSE(Panel->IsRunning());
  }
}

TEST_F(FImageFilterTest, ShowFilterPanelReadsTheProgramsListAndSelectsNoFilter)
{
  // This folder lies three levels above the content folder, outside what the test's own directory
  // holds, hence the explicit removal at the end. The checks in between are EXPECTs, which do not
  // return early, so the removal is reached even when one fails.
  const fs::path Folder = ContentDir / "../../../Ombrelia";
  fs::create_directories(Folder);
  std::ofstream((Folder / "Ombrelia.json").string()) << R"({"ImageFilter": [{"ImageFilterName": "A"}]})";
  Panel->ShowFilterPanel(TEXT("/ignored/picture.png"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"无", "A"}));
  EXPECT_EQ(Panel->GetVisibility(), EVisibility::Visible);
  // Compares shared pointers: the selected item has to be the list's own first entry, not another
  // string with equal text.
  EXPECT_EQ(Panel->FilterComboBox->CurrentItem, Panel->FilterNames[0]);
  EXPECT_TRUE(Panel->ScreenshotPath.IsEmpty());
  fs::remove_all(Folder);
}

TEST_F(FImageFilterTest, PredictionTakesTheFirstFreeNumberAfterTheEnginesNumber)
{
  const fs::path Shots = ContentDir / "shots";
  fs::create_directories(Shots);
  // Occupies numbers 00000 to 00004. With the engine at -1 the search starts at 0 and passes over
  // all five to 5; with the engine at 7 it starts at 8, which is free at once.
  for (int Number = 0; Number < 5; ++Number)
  {
    char Name[64];
    std::snprintf(Name, sizeof(Name), "HighresScreenshot%05d.png", Number);
    std::ofstream((Shots / Name).string()) << "x";
  }
  struct FCase
  {
    const char* Name;
    std::string Folder;
    int32 EngineNumber;
    std::string Expected;
  };
  const std::string Base = Shots.string();
  const FCase Cases[] = {
      {"no shot yet", Base, -1, Base + "/HighresScreenshot00005.png"},
      {"folder ending in a slash", Base + "/", -1, Base + "/HighresScreenshot00005.png"},
      {"folder ending in a backslash", Base + "\\", -1, Base + "\\HighresScreenshot00005.png"},
      {"after the engine's number", Base, 7, Base + "/HighresScreenshot00008.png"},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    FPaths::SetScreenShotDir(FromUtf8(Case.Folder));
    GScreenshotBitmapIndex = Case.EngineNumber;
    EXPECT_EQ(ToUtf8(SSImageFilter::PredictScreenshotPath()), Case.Expected);
    // Predicting must leave the engine's counter alone, or asking for the name would itself change
    // the number of the next shot.
    EXPECT_EQ(GScreenshotBitmapIndex, Case.EngineNumber);
  }
  FPaths::SetScreenShotDir(FromUtf8(Base));
  // The number after 99999 no longer fits the five digits of the name, and the answer is then an
  // empty path.
  GScreenshotBitmapIndex = 99999;
  EXPECT_TRUE(SSImageFilter::PredictScreenshotPath().IsEmpty());
}

TEST(ImageFilterResultName, IsTheFilterProgramsName)
{
  struct FCase
  {
    const char* Screenshot;
    const char* Result;
  };
  // The file name is cut at its first ".png" in any letter case, so "shot.Png.png" becomes
  // "shot_filter.PNG". A ".png" inside a folder name, as in "a.png.d", is left alone.
  const FCase Cases[] = {
      {"/a/HighresScreenshot00012.png", "/a/HighresScreenshot00012_filter.PNG"},
      {"/a/HighresScreenshot00003.png", "/a/HighresScreenshot00003_filter.PNG"},
      {"/a/shot.Png.png", "/a/shot_filter.PNG"},
      {"/x/a.png.d/shot.png", "/x/a.png.d/shot_filter.PNG"},
      {"/照片 夹/HighresScreenshot00000.png", "/照片 夹/HighresScreenshot00000_filter.PNG"},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Screenshot);
    EXPECT_EQ(ToUtf8(SSImageFilter::GetFilterResultPath(FromUtf8(Case.Screenshot))), Case.Result);
  }
}

// The material grid and its tiles on the panel test level: the tiles built from the material list
// three a row, their pictures, tool tips and icon requests, the index every event reports, and
// the download progress a tile shows.
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "SlateTestDriver.h"
#include "Widgets/SToolTip.h"

#include "ARMaterialManager.h"
#include "Fixtures/PanelLevelFixture.h"
#include "GameStatics.h"
#include "GlobalStyleSet.h"
#include "SARMaterialBoxItemWidget.h"
#include "SARMaterialBoxWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds the material grid on a test level, works it with the pointer and by direct calls, and
// compares its tiles with the list they were built from. SetUp puts the grid into the viewport
// with its three event delegates writing to one list of strings. A test fills GMaterialList, calls
// RefreshItems and ticks the driver, so that the layout is current before rectangles are read or
// the pointer moves. GMaterialList and GIconRequests are globals, so TearDown empties both for the
// next test. GoogleTest takes ownership of the environment registered here during static
// initialisation.
[[maybe_unused]] ::testing::Environment* const GDemoEnvironment =
    ::testing::AddGlobalTestEnvironment(new FDemoObjectSystemEnvironment());

class FMaterialGridTest : public FPanelLevelFixture
{
protected:
  void SetUp() override
  {
    FPanelLevelFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // code below would run on a level that was not set up.
    if (HasFatalFailure())
    {
      return;
    }
    const FGlobalStyle& Style = GetGlobalStyle();
    // Left and top alignment keeps the grid at its desired size instead of stretching it over the
    // viewport.
    Shown = SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)
            [
              SAssignNew(Grid, SARMaterialBoxWidget)
                .MaterialFolderStyle(&Style.EditorMaterialFolderStyle)
                .DefaultImageStyle(&Style.EditorDefaultMaterialImageStyle)
                .ListItemStyle(&Style.EditorMaterialListItemStyle)
                .OnSelectItem_Lambda([this](int32 Index) { Events.push_back("select " + std::to_string(Index)); })
                .OnMouseEnterItem_Lambda([this](int32 Index) { Events.push_back("enter " + std::to_string(Index)); })
                .OnMouseLeaveItem_Lambda([this](int32 Index) { Events.push_back("leave " + std::to_string(Index)); })
            ];
    GEngine->GameViewport->AddViewportWidgetContent(Shown.ToSharedRef(), 10);
    // Icons asked for by these tiles stay with the test: no address, and nothing cached.
    GServerUrl.Empty();
    GIconRequests.Empty();
    Driver->Tick();
  }
  void TearDown() override
  {
    GMaterialList.Empty();
    GIconRequests.Empty();
    FPanelLevelFixture::TearDown();
  }

  TSharedPtr<SBox> Shown;
  TSharedPtr<SARMaterialBoxWidget> Grid;
  // One list for all three events, in order of arrival, so a single comparison checks their order,
  // their count and the reported indices.
  std::vector<std::string> Events;
};

FMaterialListEntry Entry(int32 Id, int32 Type, const char* Name, const char* ShowName)
{
  FMaterialListEntry Made;
  Made.MaterialId = Id;
  Made.Type = Type;
  Made.MaterialName = FromUtf8(Name);
  Made.MaterialShowName = FromUtf8(ShowName);
  return Made;
}

TEST_F(FMaterialGridTest, SevenEntriesGiveRowsOfThreeWithTheirPicturesToolTipsAndIconRequests)
{
  const FGlobalStyle& Style = GetGlobalStyle();
  // Column and Row count from zero, three columns to a row: index 5 is column 2, row 1. The flag
  // decides only the icon expectation. The tool tip is checked against the type, so M_NoId is
  // expected to have one although its flag is false.
  struct FCase
  {
    FMaterialListEntry Entry;
    int32 Column;
    int32 Row;
    const FSlateBrush* Picture;
    bool bToolTipAndIcon;
  };
  // Type 0 shows the folder picture, and the other types show the default one. Type 2 still counts
  // as no material, so M_Other gets neither tool tip nor icon request.
  const FCase Cases[] = {
    {Entry(1, 0, "", "地板"), 0, 0, &Style.EditorMaterialFolderStyle, false},
    {Entry(101, 1, "M_Floor_Oak", "橡木地板"), 1, 0, &Style.EditorDefaultMaterialImageStyle, true},
    {Entry(4, 0, "", "瓷砖"), 2, 0, &Style.EditorMaterialFolderStyle, false},
    {Entry(0, 1, "M_NoId", "无编号"), 0, 1, &Style.EditorDefaultMaterialImageStyle, false},
    {Entry(9, 2, "M_Other", "其他"), 1, 1, &Style.EditorDefaultMaterialImageStyle, false},
    {Entry(110, 1, "M_Tile_White", "白色瓷砖"), 2, 1, &Style.EditorDefaultMaterialImageStyle, true},
    {Entry(111, 1, "M_Tile_Grey", "灰色瓷砖"), 0, 2, &Style.EditorDefaultMaterialImageStyle, true},
  };
  GMaterialList.Empty();
  for (const FCase& Case : Cases)
  {
    GMaterialList.Add(Case.Entry);
  }
  // A rebuild releases the tiles of the one before.
  Grid->RefreshItems();
  // A weak pointer, because a shared one would itself keep the old tile alive and defeat the check
  // after the second rebuild.
  const TWeakPtr<SARMaterialBoxItemWidget> Earlier = Grid->Items[0];
  // Drops the requests of the first build, so that only those of the second are counted. The
  // running counter is not reset, so its starting value is noted instead.
  GIconRequests.Empty();
  const int32 RequestsBefore = GRequestCounter;
  Grid->RefreshItems();
  Driver->Tick();
  EXPECT_FALSE(Earlier.IsValid());
  ASSERT_EQ(Grid->Items.Num(), 7);

  const FSlateRect First = Driver->GetRect(*Grid->Items[0]);
  const FSlateRect Second = Driver->GetRect(*Grid->Items[1]);
  const FSlateRect Fourth = Driver->GetRect(*Grid->Items[3]);
  // The spacing is measured rather than fixed: tile 1 is the right-hand neighbour of tile 0, and
  // tile 3 starts the second row.
  const float Width = Second.Left - First.Left;
  const float Height = Fourth.Top - First.Top;
  // A lower bound is needed because tiles stacked on one spot would give a spacing of zero and
  // pass every position check below.
  ASSERT_GT(Width, 90.0f);
  ASSERT_GT(Height, 90.0f);
  int32 IconTiles = 0;
  for (int32 Index = 0; Index < 7; ++Index)
  {
    SCOPED_TRACE(Index);
    const FCase& Case = Cases[Index];
    const SARMaterialBoxItemWidget& Tile = *Grid->Items[Index];
    const FSlateRect Rect = Driver->GetRect(Tile);
    // For index 5 this expects the tile two widths to the right of the first and, on the next
    // line, one height below it.
    EXPECT_FLOAT_EQ(Rect.Left - First.Left, Case.Column * Width);
    EXPECT_FLOAT_EQ(Rect.Top - First.Top, Case.Row * Height);
    EXPECT_EQ(Tile.ItemIndex, Index);
    EXPECT_EQ(Tile.ItemName, Case.Entry.MaterialName);
    EXPECT_EQ(Tile.ItemNameText->GetText().ToString(), Case.Entry.MaterialShowName);
    EXPECT_EQ(Tile.bIsMaterial, Case.Entry.Type == 1);
    EXPECT_EQ(Tile.IconImage->GetImage(), Case.Picture);
    EXPECT_EQ(Tile.ItemButton->GetButtonStyle(), &Style.EditorMaterialListItemStyle);
    EXPECT_EQ(Tile.ProgressMaskImage->GetVisibility(), EVisibility::Hidden);
    EXPECT_EQ(Tile.ProgressText->GetVisibility(), EVisibility::Hidden);
    EXPECT_EQ(Tile.ProgressText->GetText().ToString(), TEXT("0%"));
    // Every material tile has a tool tip; only one with an id asks for its icon.
    EXPECT_EQ(Tile.GetToolTip().IsValid(), Case.Entry.Type == 1);
    // Matched by the pointer to this tile's own image widget, so a request made for another tile
    // does not count.
    const bool bAsked = GIconRequests.ContainsByPredicate([&Tile](const FIconRequest& Request) { return Request.Image == Tile.IconImage; });
    EXPECT_EQ(bAsked, Case.bToolTipAndIcon);
    IconTiles += Case.bToolTipAndIcon ? 1 : 0;
  }
  // Entries 101, 110 and 111 make three. With each of their images found above, a total of three
  // also rules out a tile asking twice.
  EXPECT_EQ(GRequestCounter - RequestsBefore, IconTiles);
  EXPECT_EQ(GIconRequests.Num(), IconTiles);

  // The tool tip draws, at 300 by 300, whatever picture the tile shows now.
  const SARMaterialBoxItemWidget& Oak = *Grid->Items[1];
  // Searches the tip's widget tree from a stack of widgets still to visit and stops at the first
  // image. It yields null if there is none, which the assertion below catches.
  const TSharedPtr<SImage> TipImage = [&Oak]
  {
    TSharedPtr<SImage> Found;
    TArray<TSharedRef<SWidget>> Open{Oak.GetToolTip()->AsWidget()};
    while (Open.Num() > 0 && !Found.IsValid())
    {
      const TSharedRef<SWidget> Widget = Open.Pop();
      // The static cast checks nothing at run time, so the type name has to be compared first.
      if (Widget->GetType() == FName(TEXT("SImage")))
      {
        Found = StaticCastSharedRef<SImage>(Widget);
      }
      FChildren* Children = Widget->GetChildren();
      for (int32 Child = 0; Children && Child < Children->Num(); ++Child)
      {
        Open.Add(Children->GetChildAt(Child));
      }
    }
    return Found;
  }();
  ASSERT_TRUE(TipImage.IsValid());
  EXPECT_NE(TipImage, Oak.IconImage);
  EXPECT_EQ(TipImage->GetImage(), &Style.EditorDefaultMaterialImageStyle);
  // The tip already exists here, so one that had copied the picture when it was built would still
  // show the default brush.
  Oak.IconImage->SetImage(&Style.EditorSaveOk);
  EXPECT_EQ(TipImage->GetImage(), &Style.EditorSaveOk);
  const TSharedRef<SWidget> TipWidget = Oak.GetToolTip()->AsWidget();
  // The desired size is the one cached by the last prepass. The tip has not been opened by
  // hovering, so the pass is run by hand.
  TipWidget->SlatePrepass();
  EXPECT_GE(TipWidget->GetDesiredSize().X, 300.0f);
  EXPECT_GE(TipWidget->GetDesiredSize().Y, 300.0f);
}

TEST_F(FMaterialGridTest, EventsReportTheBuildIndexAndProgressShowsOnlyOnItsMaterialTile)
{
  GMaterialList = {Entry(1, 0, "", "地板"), Entry(101, 1, "M_Floor_Oak", "橡木地板"), Entry(102, 1, "M_Floor_Walnut", "胡桃木地板")};
  Grid->RefreshItems();
  Driver->Tick();
  ASSERT_EQ(Grid->Items.Num(), 3);
  // Covers the last material tile and the category tile, which reports its events just as a
  // material tile does.
  for (int32 Index : {2, 0})
  {
    SCOPED_TRACE(Index);
    Events.clear();
    ASSERT_TRUE(Driver->Hover(*Grid->Items[Index]->ItemButton));
    ASSERT_TRUE(Driver->Click(*Grid->Items[Index]->ItemButton));
    // Moves the pointer off the tile, as the leave event is expected before the comparison.
    Driver->MoveMouseTo(FVector2D(900.0f, 1000.0f));
    const std::string Number = std::to_string(Index);
    EXPECT_EQ(Events, (std::vector<std::string>{"enter " + Number, "select " + Number, "leave " + Number}));
  }

  // The tile is found by index and name (in any case); a category tile never shows progress.
  struct FStep
  {
    bool bShow;
    int32 Tile;
    const char* Text;
    const char* Name;
    std::vector<bool> Shown;
  };
  // Step three pairs index 2 with the name of tile 1, so no tile matches and tile 1 keeps its
  // progress. Step four matches tile 0 by index and empty name, but that is a category tile.
  const FStep Steps[] = {
    {true, 1, "0%", "m_floor_oak", {false, true, false}},
    {true, 1, "42%", "M_FLOOR_OAK", {false, true, false}},
    {true, 2, "5%", "M_Floor_Oak", {false, true, false}},
    {true, 0, "5%", "", {false, true, false}},
    {false, 1, "0%", "M_Floor_Oak", {false, false, false}},
    {true, 2, "7%", "M_Floor_Walnut", {false, false, true}},
  };
  for (const FStep& Step : Steps)
  {
    SCOPED_TRACE(std::string(Step.Text) + " " + Step.Name);
    Grid->SetDownloadProgress(Step.bShow, Step.Tile, FromUtf8(Step.Text), FromUtf8(Step.Name));
    for (int32 Index = 0; Index < 3; ++Index)
    {
      const SARMaterialBoxItemWidget& Tile = *Grid->Items[Index];
      const EVisibility Expected = Step.Shown[Index] ? EVisibility::Visible : EVisibility::Hidden;
      EXPECT_EQ(Tile.ProgressMaskImage->GetVisibility(), Expected) << Index;
      EXPECT_EQ(Tile.ProgressText->GetVisibility(), Expected) << Index;
    }
  }
  // Neither the two unmatched "5%" steps nor the hiding step with "0%" replaced this text, so
  // hiding leaves the last shown value in place.
  EXPECT_EQ(ToUtf8(Grid->Items[1]->ProgressText->GetText().ToString()), "42%");
  EXPECT_EQ(ToUtf8(Grid->Items[2]->ProgressText->GetText().ToString()), "7%");

  // A rebuild shows no progress until the next step finds the tile again.
  Grid->RefreshItems();
  // Tile 2 was showing 7% before the rebuild, so this would fail if progress were carried over to
  // the new tile.
  EXPECT_EQ(Grid->Items[2]->ProgressText->GetVisibility(), EVisibility::Hidden);
  Grid->SetDownloadProgress(true, 2, TEXT("8%"), TEXT("M_Floor_Walnut"));
  EXPECT_EQ(Grid->Items[2]->ProgressText->GetVisibility(), EVisibility::Visible);
}
}  // namespace

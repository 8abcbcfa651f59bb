// Layout of the panels: desired sizes and the rectangles children are arranged to.
#include "../SlateCore/SlateProbe.h"
#include "../SlateCore/SlateTestPrinters.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// Makes a probe that asks for the given size, for the tests that need no pointer of their own to
// assign.
TSharedRef<SProbe> Probe(float Width, float Height, const TCHAR* Name = u"Probe")
{
  return SNew(SProbe).Name(Name).Size(FVector2D(Width, Height));
}

// FSlateRect takes edges; this takes a corner and a size, the form in which the expected layouts
// are easier to follow.
FSlateRect Rect(float Left, float Top, float Width, float Height)
{
  return FSlateRect(Left, Top, Left + Width, Top + Height);
}

// Unless a test sets another viewport size, its root content fills 1280 x 720.
class PanelsTest : public ::testing::Test
{
protected:
  FSlateTestDriver Driver{FVector2D(1280.0f, 720.0f)};
};

TEST_F(PanelsTest, NestedOverlaysAndBoxesArrangeToTheExpectedRectangles)
{
  // All the slots overlap in one overlay, so each child is placed against the whole viewport and
  // not against its siblings. Only the tool bar and the music bar are placed inside the column.
  TSharedPtr<SProbe> Editor, Params, ToolBar, Music, Snapshots, WaterMark, Dialog;
  TSharedPtr<SBox> Column;
  Driver.SetContent(
      SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[SAssignNew(Editor, SProbe).Size(FVector2D(400.0f, 700.0f))] +
      SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(0.0f, 100.0f, 0.0f, 0.0f)
          [SAssignNew(Params, SProbe).Size(FVector2D(380.0f, 500.0f))] +
      SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Center)
          [SAssignNew(Column, SBox).WidthOverride(300.0f).HeightOverride(650.0f)
               [SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top)[SAssignNew(ToolBar, SProbe).Size(FVector2D(80.0f, 500.0f))] +
                SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(0.0f, 520.0f, 1.0f, 40.0f)
                    [SAssignNew(Music, SProbe).Size(FVector2D(200.0f, 120.0f))]]] +
      SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)[SAssignNew(Snapshots, SProbe).Size(FVector2D(600.0f, 400.0f))] +
      SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Bottom).Padding(0.0f, 0.0f, 0.0f, 105.0f)
          [SAssignNew(WaterMark, SProbe).Size(FVector2D(150.0f, 50.0f))] +
      SOverlay::Slot()[SAssignNew(Dialog, SProbe).Visibility(EVisibility::SelfHitTestInvisible)]);

  EXPECT_EQ(Driver.GetRect(*Editor), Rect(0.0f, 0.0f, 400.0f, 700.0f));
  EXPECT_EQ(Driver.GetRect(*Params), Rect(0.0f, 100.0f, 380.0f, 500.0f));
  // Right alignment gives 1280 - 300 = 980, and centring gives (720 - 650) / 2 = 35.
  EXPECT_EQ(Driver.GetRect(*Column), Rect(980.0f, 35.0f, 300.0f, 650.0f));
  // Placed inside the column: its right edge 1280 less 80 is 1200, and its top is the column's 35.
  EXPECT_EQ(Driver.GetRect(*ToolBar), Rect(1200.0f, 35.0f, 80.0f, 500.0f));
  // 650 - 520 - 40 leaves 90 of the music bar's 120.
  EXPECT_EQ(Driver.GetRect(*Music), Rect(1079.0f, 555.0f, 200.0f, 90.0f));
  // Centred both ways: (1280 - 600) / 2 = 340 and (720 - 400) / 2 = 160.
  EXPECT_EQ(Driver.GetRect(*Snapshots), Rect(340.0f, 160.0f, 600.0f, 400.0f));
  // The bottom padding lifts it: 720 - 105 - 50 = 565.
  EXPECT_EQ(Driver.GetRect(*WaterMark), Rect(1130.0f, 565.0f, 150.0f, 50.0f));
  // A slot without alignment fills the overlay. SelfHitTestInvisible affects only the mouse, so
  // the widget is still arranged.
  EXPECT_EQ(Driver.GetRect(*Dialog), Rect(0.0f, 0.0f, 1280.0f, 720.0f));
}

TEST_F(PanelsTest, AlignmentInsideASlotTable)
{
  // One row of the table: an alignment pair and the child's expected place.
  struct FCase
  {
    EHorizontalAlignment HAlign;
    EVerticalAlignment VAlign;
    FSlateRect Expected;
  };
  // A 100 x 50 child in a 400 x 300 area with padding (10, 20, 30, 40).
  const FCase Cases[] = {
      {HAlign_Fill, VAlign_Fill, FSlateRect(10.0f, 20.0f, 370.0f, 260.0f)},
      {HAlign_Left, VAlign_Top, Rect(10.0f, 20.0f, 100.0f, 50.0f)},
      {HAlign_Center, VAlign_Center, Rect(140.0f, 115.0f, 100.0f, 50.0f)},
      {HAlign_Right, VAlign_Bottom, Rect(270.0f, 210.0f, 100.0f, 50.0f)},
  };
  Driver.SetViewportSize(FVector2D(400.0f, 300.0f));
  for (const FCase& Case : Cases)
  {
    const TSharedRef<SProbe> Child = Probe(100.0f, 50.0f);
    Driver.SetContent(SNew(SBox).HAlign(Case.HAlign).VAlign(Case.VAlign).Padding(FMargin(10.0f, 20.0f, 30.0f, 40.0f))[Child]);
    // The padding leaves 360 x 240 starting at (10, 20). Filled, the child ends at 400 - 30 = 370
    // and 300 - 40 = 260. Centred, it starts at 10 + (360 - 100) / 2 = 140 and 20 + (240 - 50) / 2
    // = 115. Right and bottom alignment give 370 - 100 = 270 and 260 - 50 = 210.
    EXPECT_EQ(Driver.GetRect(*Child), Case.Expected) << static_cast<int>(Case.HAlign);
  }

  // A child larger than its slot is cut down to the space inside the padding.
  const TSharedRef<SProbe> Large = Probe(1000.0f, 1000.0f);
  Driver.SetContent(SNew(SBox).HAlign(HAlign_Center).VAlign(VAlign_Top).Padding(10.0f)[Large]);
  // The padding of 10 on every side leaves 400 - 20 = 380 by 300 - 20 = 280, and the child takes
  // all of it.
  EXPECT_EQ(Driver.GetRect(*Large), Rect(10.0f, 10.0f, 380.0f, 280.0f));
}

TEST_F(PanelsTest, BoxOverridesReplaceTheContentsSizeAndSetContentReleasesTheOldContent)
{
  TSharedPtr<SBox> Box;
  // A weak pointer watches the first content without keeping it alive. The block below drops the
  // test's own strong reference, so only the widgets still hold it.
  TWeakPtr<SProbe> First;
  {
    const TSharedRef<SProbe> Content = Probe(50.0f, 60.0f);
    First = Content;
    Driver.SetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)
                                           [SAssignNew(Box, SBox).Padding(5.0f)[Content]]);
  }
  // The content's 50 x 60 grows by 5 on each side to 60 x 70.
  EXPECT_EQ(Driver.GetRect(*Box), Rect(0.0f, 0.0f, 60.0f, 70.0f));
  Box->SetWidthOverride(300.0f);
  EXPECT_EQ(Driver.GetRect(*Box), Rect(0.0f, 0.0f, 300.0f, 70.0f));
  // An unset override means the content decides. The -5 that follows is a set value, so it does
  // not fall back to the content; the height becomes 0.
  Box->SetHeightOverride(FOptionalSize());
  Box->SetHeightOverride(-5.0f);
  EXPECT_EQ(Driver.GetRect(*Box), Rect(0.0f, 0.0f, 300.0f, 0.0f));
  // The override is cleared again so that the height of the next content can be seen.
  Box->SetHeightOverride(FOptionalSize());

  Box->SetContent(Probe(10.0f, 10.0f));
  // Replacing the content must release the old one at once, with no layout or paint in between.
  EXPECT_FALSE(First.IsValid());
  // The width override survives the new content, and the height is again content plus padding: 10
  // + 5 + 5 = 20.
  EXPECT_EQ(Driver.GetRect(*Box), Rect(0.0f, 0.0f, 300.0f, 20.0f));
}

TEST_F(PanelsTest, HorizontalBoxSharesTheWidthLeftByWeightAfterAutoSlotsAndPaddings)
{
  TSharedPtr<SProbe> Auto, One, Two, Capped;
  Driver.SetViewportSize(FVector2D(700.0f, 100.0f));
  Driver.SetContent(SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth().Padding(10.0f, 0.0f)[SAssignNew(Auto, SProbe).Size(FVector2D(80.0f, 30.0f))] +
                    SHorizontalBox::Slot().FillWidth(1.0f)[SAssignNew(One, SProbe)] +
                    SHorizontalBox::Slot().FillWidth(2.0f).VAlign(VAlign_Center)[SAssignNew(Two, SProbe).Size(FVector2D(10.0f, 20.0f))] +
                    SHorizontalBox::Slot().AutoWidth().MaxWidth(50.0f)[SAssignNew(Capped, SProbe).Size(FVector2D(90.0f, 10.0f))]);
  // 700 - (80 + 20 padding) - 50 = 550 left for weights 1 and 2.
  EXPECT_TRUE(RectNear(Driver.GetRect(*Auto), Rect(10.0f, 0.0f, 80.0f, 100.0f)));
  EXPECT_TRUE(RectNear(Driver.GetRect(*One), Rect(100.0f, 0.0f, 550.0f / 3.0f, 100.0f)));
  // It starts after the first share and takes two thirds of the 550. In height it keeps its own
  // 20, centred at (100 - 20) / 2 = 40. Thirds are not exact in floats, hence the comparison with
  // a tolerance.
  EXPECT_TRUE(RectNear(Driver.GetRect(*Two), Rect(100.0f + 550.0f / 3.0f, 40.0f, 1100.0f / 3.0f, 20.0f)));
  // It asks for 90 but is held to its maximum of 50, which ends at the right edge: 700 - 50 = 650.
  EXPECT_TRUE(RectNear(Driver.GetRect(*Capped), Rect(650.0f, 0.0f, 50.0f, 100.0f)));
}

TEST_F(PanelsTest, HiddenChildrenKeepTheirSpaceAndCollapsedOnesGiveItUp)
{
  TSharedPtr<SVerticalBox> Column;
  TSharedPtr<SProbe> Middle, Last;
  Driver.SetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)
                                         [SAssignNew(Column, SVerticalBox) + SVerticalBox::Slot().AutoHeight()[Probe(40.0f, 50.0f)] +
                                          SVerticalBox::Slot().AutoHeight()[SAssignNew(Middle, SProbe).Size(FVector2D(60.0f, 50.0f))] +
                                          SVerticalBox::Slot().AutoHeight()[SAssignNew(Last, SProbe).Size(FVector2D(40.0f, 50.0f))]]);
  // The column is as wide as its widest child, the middle one with 60, and 3 * 50 high.
  EXPECT_EQ(Driver.GetRect(*Column), Rect(0.0f, 0.0f, 60.0f, 150.0f));

  // The middle child is the widest on purpose, so its effect on the column's width can be seen as
  // well as its height.
  Middle->SetVisibility(EVisibility::Hidden);
  EXPECT_EQ(Driver.GetRect(*Last), Rect(0.0f, 100.0f, 60.0f, 50.0f)) << "a fill slot is as wide as the column";
  EXPECT_EQ(Driver.GetRect(*Column), Rect(0.0f, 0.0f, 60.0f, 150.0f));
  EXPECT_FALSE(Driver.IsShown(*Middle));

  // Without the middle child the last one moves up by 50, and the width falls from 60 to the 40 of
  // the others.
  Middle->SetVisibility(EVisibility::Collapsed);
  EXPECT_EQ(Driver.GetRect(*Last), Rect(0.0f, 50.0f, 40.0f, 50.0f));
  EXPECT_EQ(Driver.GetRect(*Column), Rect(0.0f, 0.0f, 40.0f, 100.0f));
}

TEST_F(PanelsTest, UniformGridPlacesTilesThreeARowInEqualCells)
{
  // The grid lies in a left and top aligned slot, so its rectangle is the size it asks for.
  TSharedPtr<SUniformGridPanel> Grid;
  Driver.SetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[SAssignNew(Grid, SUniformGridPanel).SlotPadding(0.5f)]);
  TArray<TSharedRef<SProbe>> Tiles;
  for (int32 Index = 0; Index < 7; ++Index)
  {
    // Only tile 4 is tall. It sets the height of every row, not just its own.
    Tiles.Add(Probe(99.0f, Index == 4 ? 119.0f : 50.0f));
    // Slots take the column first, then the row: tile 5 goes to column 2, row 1, and tile 6 alone
    // opens the third row.
    Grid->AddSlot(Index % 3, Index / 3)[Tiles.Last()];
  }
  // Every cell takes the largest tile plus the padding: 100 x 120.
  EXPECT_EQ(Driver.GetRect(*Grid), Rect(0.0f, 0.0f, 300.0f, 360.0f));
  EXPECT_EQ(Driver.GetRect(*Tiles[0]), FSlateRect(0.5f, 0.5f, 99.5f, 119.5f));
  // Column 2 and row 1 start at 200 and 120, and the padding of 0.5 keeps the tile off every edge
  // of its cell.
  EXPECT_EQ(Driver.GetRect(*Tiles[5]), FSlateRect(200.5f, 120.5f, 299.5f, 239.5f));
  EXPECT_EQ(Driver.GetRect(*Tiles[6]), FSlateRect(0.5f, 240.5f, 99.5f, 359.5f));

  // The Tiles array still owns the probes, so they can be asked about after the grid has let them
  // go.
  Grid->ClearChildren();
  EXPECT_EQ(Driver.GetRect(*Grid), Rect(0.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(Driver.IsShown(*Tiles[0]));
}

TEST_F(PanelsTest, GridPanelSizesColumnsByContentSpansAndFill)
{
  // The four children differ in what they test: A and B give plain sizes, Wide spans two columns
  // and Tall spans two rows.
  TSharedPtr<SProbe> A, B, Wide, Tall;
  Driver.SetViewportSize(FVector2D(500.0f, 400.0f));
  Driver.SetContent(SNew(SGridPanel).FillColumn(1, 1.0f) + SGridPanel::Slot(0, 0)[SAssignNew(A, SProbe).Size(FVector2D(100.0f, 30.0f))] +
                    SGridPanel::Slot(1, 0)[SAssignNew(B, SProbe).Size(FVector2D(50.0f, 20.0f))] +
                    SGridPanel::Slot(0, 1).ColumnSpan(2)[SAssignNew(Wide, SProbe).Size(FVector2D(300.0f, 10.0f))] +
                    SGridPanel::Slot(2, 0).RowSpan(2)[SAssignNew(Tall, SProbe).Size(FVector2D(40.0f, 100.0f))]);
  // Columns want 100 and 50, widened evenly by the spanning child to 175 and 125, and 40; column 1
  // also fills the 160 left. Rows want 30 and 10, widened evenly by the tall child to 60 and 40.
  EXPECT_EQ(Driver.GetRect(*A), Rect(0.0f, 0.0f, 175.0f, 60.0f));
  // Column 1 starts after the 175 of column 0. Its width is 125 plus the 500 - 175 - 125 - 40 =
  // 160 left over, which makes 285.
  EXPECT_EQ(Driver.GetRect(*B), Rect(175.0f, 0.0f, 285.0f, 60.0f));
  // Both spanned columns together give 175 + 285 = 460, more than the 300 the child asks for.
  EXPECT_EQ(Driver.GetRect(*Wide), Rect(0.0f, 60.0f, 460.0f, 40.0f));
  // No row is set to fill, so the rows end at 60 + 40 = 100 and the rest of the 400 stays empty.
  EXPECT_EQ(Driver.GetRect(*Tall), Rect(460.0f, 0.0f, 40.0f, 100.0f));
}

TEST_F(PanelsTest, WidgetSwitcherShowsOnlyTheSlotAtItsIndex)
{
  // The switcher reads this variable through the lambda, so changing it is enough to switch. It is
  // captured by reference and has to outlive the switcher's use of it.
  int32 Index = 0;
  TSharedPtr<SWidgetSwitcher> Switcher;
  TSharedPtr<SProbe> First, Second;
  Driver.SetContent(SAssignNew(Switcher, SWidgetSwitcher).WidgetIndex_Lambda([&Index] { return Index; }) +
                    SWidgetSwitcher::Slot()[SAssignNew(First, SProbe).HandlesMouse(true)] +
                    SWidgetSwitcher::Slot()[SAssignNew(Second, SProbe).HandlesMouse(true)]);
  EXPECT_TRUE(Driver.IsShown(*First));
  EXPECT_FALSE(Driver.IsShown(*Second));

  Index = 1;
  // Both probes would handle the mouse at this point, so the counts tell which one is really
  // reachable.
  Driver.ClickAt(FVector2D(10.0f, 10.0f));
  EXPECT_EQ(Second->Count(u"Down"), 1);
  EXPECT_EQ(First->Count(u"Down"), 0);
  EXPECT_EQ(Switcher->GetActiveWidget(), TSharedPtr<SWidget>(Second));

  // An index past the two slots is allowed: it shows nothing and gives a null widget, and it is
  // not clamped to the last slot.
  Index = 5;
  EXPECT_FALSE(Switcher->GetActiveWidget().IsValid());
  EXPECT_FALSE(Driver.IsShown(*First));
  EXPECT_FALSE(Driver.IsShown(*Second));
}

TEST_F(PanelsTest, WeakWidgetShowsItsContentOnlyWhileItsOwnerKeepsIt)
{
  // This is the only strong reference to the probe, so the reset below destroys it.
  TSharedPtr<SProbe> Owned = Probe(100.0f, 100.0f);
  TSharedPtr<SWeakWidget> Weak;
  Driver.SetContent(SNew(SOverlay) + SOverlay::Slot()[SAssignNew(Weak, SWeakWidget).PossiblyNullContent(Owned)]);
  EXPECT_TRUE(Weak->ChildWidgetIsValid());
  EXPECT_EQ(Driver.GetRect(*Owned), Rect(0.0f, 0.0f, 1280.0f, 720.0f));

  const TWeakPtr<SProbe> Watch = Owned;
  Owned.Reset();
  EXPECT_FALSE(Watch.IsValid()) << "the weak widget does not keep it alive";
  EXPECT_FALSE(Weak->ChildWidgetIsValid());
  // Painting after the content is gone must cope with the empty weak pointer and draw nothing.
  Driver.Paint();
  EXPECT_EQ(Driver.GetPaintedElements().Num(), 0);
}

TEST_F(PanelsTest, OverlayZOrderPutsLaterAndHigherSlotsOnTop)
{
  TSharedPtr<SOverlay> Overlay;
  TArray<FString> Log;
  Driver.SetContent(SAssignNew(Overlay, SOverlay));
  // The slot with the higher order is added first, so the order in which the slots were added
  // cannot explain why it gets the click.
  Overlay->AddSlot(5)[SNew(SProbe).Name(u"Five").Log(&Log).HandlesMouse(true)];
  Overlay->AddSlot(1)[SNew(SProbe).Name(u"One").Log(&Log).HandlesMouse(true)];
  // No order is given here. The widget is invisible to hit tests, so a click goes through it to
  // the slots below and it never writes to the log.
  Overlay->AddSlot()[SNew(SProbe).Name(u"Top").Log(&Log).Visibility(EVisibility::HitTestInvisible)];
  Driver.MouseDown(FVector2D(10.0f, 10.0f));
  EXPECT_EQ(Log.Last(), FString(u"Five:Down"));
  // The argument is the slot's order, not its position: it removes "Five", after which the same
  // click reaches "One".
  Overlay->RemoveSlot(5);
  Driver.MouseDown(FVector2D(10.0f, 10.0f));
  EXPECT_EQ(Log.Last(), FString(u"One:Down"));
  // "One" and "Top" are left.
  EXPECT_EQ(Overlay->GetNumWidgets(), 2);
}

TEST_F(PanelsTest, SpacerTakesItsSizeAndANullWidgetNone)
{
  const TSharedRef<SSpacer> Spacer = SNew(SSpacer).Size(FVector2D(30.0f, 40.0f));
  const TSharedRef<SBox> Empty = SNew(SBox);
  Driver.SetContent(SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Top)[Spacer] +
                    SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Top)[Empty]);
  // Top alignment keeps the spacer at its own 40; a filled slot would stretch it to the height of
  // the viewport.
  EXPECT_EQ(Driver.GetRect(*Spacer), Rect(0.0f, 0.0f, 30.0f, 40.0f));
  // The empty box starts where the spacer ends, at 30, and takes no room in either direction.
  EXPECT_EQ(Driver.GetRect(*Empty), Rect(30.0f, 0.0f, 0.0f, 0.0f));
}
}  // namespace

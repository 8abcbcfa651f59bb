// The tool-tip button: its tip hidden when built, shown while the pointer is over the button and
// hidden when it leaves (keeping its layout space), and the click handler's reply.
#include "SARToolTipButton.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// Puts a tip image, a neighbour image and the button side by side and drives the pointer over
// them. The fixture owns the tip and passes the same widget to the row and to the button, so what
// the button does to it can be read from Tip, and the neighbour's left edge tells whether the tip
// still takes up room. Every test calls Build before it uses Button. Clicks and Reply connect the
// bound handler with the test, and Game records the input that the widgets let through.
class SARToolTipButtonTest : public ::testing::Test
{
protected:
  void Build(bool bWithTip)
  {
    Style.SetNormal(FSlateImageBrush(FName("Normal"), FVector2D(40.0f, 40.0f)));
    Driver.SetContent(SNew(SHorizontalBox)
                      + SHorizontalBox::Slot().AutoWidth()[Tip.ToSharedRef()]
                      + SHorizontalBox::Slot().AutoWidth()[SAssignNew(Neighbour, SImage).Image(&TipBrush)]
                      + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Top)
                            [SAssignNew(Button, SARToolTipButton)
                                 .ButtonStyle(&Style)
                                 .ToolTipWidget(bWithTip ? TSharedPtr<SWidget>(Tip) : TSharedPtr<SWidget>())
                                 .OnClicked_Lambda([this] {
                                   ++Clicks;
                                   return Reply;
                                 })]);
    Driver.Tick();
  }

  // Declared above Tip because members are initialised in order and Tip takes this brush's
  // address. Its width of 30 is the left edge expected for Neighbour.
  FSlateBrush TipBrush = FSlateImageBrush(FName("Tip"), FVector2D(30.0f, 20.0f));
  FButtonStyle Style;
  FSlateTestDriver Driver{FVector2D(400.0f, 300.0f)};
  TSharedRef<FGameInputRecorder> Game = Driver.RecordGameInput();
  TSharedPtr<SImage> Tip = SNew(SImage).Image(&TipBrush);
  TSharedPtr<SImage> Neighbour;
  TSharedPtr<SARToolTipButton> Button;
  int32 Clicks = 0;
  // The handler reads this at each click, so a test can change the answer after Build.
  FReply Reply = FReply::Handled();
};

TEST_F(SARToolTipButtonTest, TheTipShowsOnlyWhileThePointerIsOverTheButtonAndKeepsItsSpace)
{
  Tip->SetVisibility(EVisibility::Visible);
  Build(true);
  // Tip was set visible just before Build, so the hidden state comes from building the button.
  EXPECT_EQ(Tip->GetVisibility(), EVisibility::Hidden);
  const FSlateRect NeighbourRect = Driver.GetRect(*Neighbour);
  EXPECT_FLOAT_EQ(NeighbourRect.Left, 30.0f) << "a hidden tip keeps its place in the creator's layout";

  Driver.Hover(*Button);
  EXPECT_EQ(Tip->GetVisibility(), EVisibility::Visible);
  Driver.MoveMouseTo(FVector2D(350.0f, 250.0f));
  EXPECT_EQ(Tip->GetVisibility(), EVisibility::Hidden);
  EXPECT_EQ(Driver.GetRect(*Neighbour), NeighbourRect);

  // Shows the tip with the pointer away from the button, so that hiding the button next has a
  // visible tip it could wrongly change.
  Button->SetToolTipHidden(false);
  EXPECT_EQ(Tip->GetVisibility(), EVisibility::Visible);
  Button->SetVisibility(EVisibility::Hidden);
  EXPECT_EQ(Tip->GetVisibility(), EVisibility::Visible) << "hiding the button leaves its tip alone";
}

TEST_F(SARToolTipButtonTest, AClickReturnsTheHandlersReplyAndAnUnboundButtonLetsItThrough)
{
  Build(true);
  EXPECT_TRUE(Driver.Click(*Button));
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Game->Count(FGameInputRecorder::EKind::MouseButtonUp), 0);

  Reply = FReply::Unhandled();
  Driver.Click(*Button);
  EXPECT_EQ(Clicks, 2);
  EXPECT_EQ(Game->Count(FGameInputRecorder::EKind::MouseButtonUp), 1) << "an unhandled reply reaches the game";

  // Neither a tip nor a handler is bound and the button is in no window, so the click method is
  // called directly.
  const TSharedRef<SARToolTipButton> Unbound = SNew(SARToolTipButton).ButtonStyle(&Style);
  EXPECT_FALSE(Unbound->OnButtonClicked().IsEventHandled());
}

TEST_F(SARToolTipButtonTest, WithoutATipHoverAndHidingDoNothing)
{
  Build(false);
  // Tip still stands in the row but the button was given a null one; a change to it would mean the
  // button had reached the wrong widget.
  Tip->SetVisibility(EVisibility::Visible);
  Driver.Hover(*Button);
  Driver.MoveMouseTo(FVector2D(350.0f, 250.0f));
  Button->SetToolTipHidden(true);
  EXPECT_EQ(Tip->GetVisibility(), EVisibility::Visible);
  EXPECT_TRUE(Driver.Click(*Button));
  EXPECT_EQ(Clicks, 1);
}
}  // namespace

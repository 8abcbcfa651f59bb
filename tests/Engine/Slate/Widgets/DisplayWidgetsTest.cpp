// The display widgets: progress bar, tool tip, throbber, and the colour picker in an added window.
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// Checks widgets that mostly display something, by painting them or asking for their state. Each
// test builds its own driver, changes the widget, lets time pass where the result depends on it,
// and paints before it looks at the drawn elements. Painted parts are looked up by the address of
// their brush, so a test must search with the very object the widget draws with. The last test
// goes further and edits a colour through a second window, with the owner's value kept in a local
// variable.
TEST(DisplayWidgetsTest, AProgressBarClipsItsFillToThePercentAndShowsTheMarqueeWithoutOne)
{
  FSlateTestDriver Driver{FVector2D(200.0f, 20.0f)};
  TSharedPtr<SProgressBar> Bar;
  Driver.SetContent(SAssignNew(Bar, SProgressBar).Percent(0.25f));
  // The bar was given no style, so it draws the brushes of this shared default, and their
  // addresses serve as search keys.
  const FProgressBarStyle& Style = FProgressBarStyle::GetDefault();
  struct FCase
  {
    TOptional<float> Percent;
    float ShownWidth;
  };
  // Percentages outside 0 to 1 are clamped: 3.0 shows the full 200 and -1.0 shows nothing, while
  // 0.25 shows 0.25 x 200 = 50.
  const FCase Cases[] = {{0.25f, 50.0f}, {3.0f, 200.0f}, {-1.0f, 0.0f}, {1.0f, 200.0f}};
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Percent.GetValue());
    Bar->SetPercent(Case.Percent);
    Driver.Paint();
    EXPECT_EQ(Driver.FindPaintedBrush(&Style.BackgroundImage).Num(), 1);
    // The fill is painted once even at 0 percent, where only its clipping rectangle shrinks to no
    // width.
    ASSERT_EQ(Driver.FindPaintedBrush(&Style.FillImage).Num(), 1);
    // The fill image keeps the bar's size and is clipped to the fraction of its width.
    const FSlateDrawElement* Fill = Driver.FindPaintedBrush(&Style.FillImage)[0];
    EXPECT_FLOAT_EQ(Fill->GetSize().X, 200.0f);
    EXPECT_FLOAT_EQ(Fill->GetClippingRect().Right - Fill->GetClippingRect().Left, Case.ShownWidth);
  }
  // An unset percent differs from 0: the fill is no longer painted at all and the marquee takes
  // its place.
  Bar->SetPercent(TOptional<float>());
  Driver.Paint();
  EXPECT_EQ(Driver.FindPaintedBrush(&Style.FillImage).Num(), 0);
  EXPECT_EQ(Driver.FindPaintedBrush(&Style.MarqueeImage).Num(), 1);
}

TEST(DisplayWidgetsTest, AProgressBarDrawsItsOwnImagesInsideItsBorderPadding)
{
  FSlateTestDriver Driver{FVector2D(200.0f, 20.0f)};
  const FSlateBrush Background = FSlateImageBrush(FName(TEXT("Bar/Back")), FVector2D(200.0f, 20.0f), FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
  const FSlateBrush Fill = FSlateImageBrush(FName(TEXT("Bar/Fill")), FVector2D(200.0f, 20.0f));
  const FSlateBrush Marquee = FSlateImageBrush(FName(TEXT("Bar/Marquee")), FVector2D(40.0f, 20.0f));
  TSharedPtr<SProgressBar> Bar;
  Driver.SetContent(SAssignNew(Bar, SProgressBar)
                      .BackgroundImage(&Background)
                      .FillImage(&Fill)
                      .MarqueeImage(&Marquee)
                      .RefreshRate(0.01f)
                      .BorderPadding(FVector2D(10.0f, 2.0f))
                      .FillColorAndOpacity(FLinearColor(1.0f, 0.0f, 0.0f, 1.0f))
                      .Percent(0.5f));
  EXPECT_FLOAT_EQ(Bar->GetRefreshRate(), 0.01f);
  Driver.Paint();
  const FProgressBarStyle& Style = FProgressBarStyle::GetDefault();
  // Images given as arguments replace those of the default style, so neither default brush may
  // turn up.
  EXPECT_EQ(Driver.FindPaintedBrush(&Style.BackgroundImage).Num(), 0);
  EXPECT_EQ(Driver.FindPaintedBrush(&Style.FillImage).Num(), 0);
  ASSERT_EQ(Driver.FindPaintedBrush(&Background).Num(), 1);
  // The background ignores the border padding and covers the whole bar.
  EXPECT_EQ(Driver.FindPaintedBrush(&Background)[0]->GetSize(), FVector2D(200.0f, 20.0f));
  EXPECT_EQ(Driver.FindPaintedBrush(&Background)[0]->GetTint(), FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
  ASSERT_EQ(Driver.FindPaintedBrush(&Fill).Num(), 1);
  const FSlateDrawElement* Filled = Driver.FindPaintedBrush(&Fill)[0];
  // The padding is taken off both sides: 200 - 2 x 10 = 180 and 20 - 2 x 2 = 16.
  EXPECT_EQ(Filled->GetSize(), FVector2D(180.0f, 16.0f));
  EXPECT_FLOAT_EQ(Filled->GetPosition().X - Driver.FindPaintedBrush(&Background)[0]->GetPosition().X, 10.0f);
  // The percent applies to the padded width, so half of 180 is visible, not half of 200.
  EXPECT_FLOAT_EQ(Filled->GetClippingRect().Right - Filled->GetClippingRect().Left, 90.0f);
  EXPECT_EQ(Filled->GetTint(), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_GT(Filled->GetLayer(), Driver.FindPaintedBrush(&Background)[0]->GetLayer());

  // Without a percent the marquee slides along inside the padding, stepped by the refresh rate.
  Bar->SetPercent(TOptional<float>());
  Driver.AdvanceTime(0.25);
  Driver.Paint();
  ASSERT_EQ(Driver.FindPaintedBrush(&Marquee).Num(), 1);
  const float First = Driver.FindPaintedBrush(&Marquee)[0]->GetPosition().X;
  // The marquee is clipped to the same padded width as the fill, 200 - 2 x 10.
  EXPECT_FLOAT_EQ(Driver.FindPaintedBrush(&Marquee)[0]->GetClippingRect().Right - Driver.FindPaintedBrush(&Marquee)[0]->GetClippingRect().Left, 180.0f);
  Driver.AdvanceTime(0.25);
  Driver.Paint();
  // A move of 10 in a quarter of a second is 40 per second, or 0.4 for each refresh step of 0.01.
  // The tolerance of 0.5 leaves room for one such step.
  EXPECT_NEAR(Driver.FindPaintedBrush(&Marquee)[0]->GetPosition().X - First, 10.0f, 0.5f);
}

TEST(DisplayWidgetsTest, AToolTipWithContentShowsItWhileThePointerRests)
{
  FSlateTestDriver Driver{FVector2D(400.0f, 300.0f)};
  TSharedPtr<SImage> Icon;
  TSharedPtr<SBox> Tile;
  Driver.SetContent(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SAssignNew(Tile, SBox).WidthOverride(50.0f).HeightOverride(50.0f)]);
  const TSharedRef<SToolTip> Tip = SNew(SToolTip)[SNew(SBox).WidthOverride(300.0f).HeightOverride(300.0f)[SAssignNew(Icon, SImage)]];
  EXPECT_FALSE(Tip->IsEmpty());
  // A tip counts as empty only when it has neither content nor text; the next line covers text
  // alone.
  EXPECT_TRUE((SNew(SToolTip))->IsEmpty());
  EXPECT_FALSE((SNew(SToolTip).Text(u"提示"))->IsEmpty());
  Tile->SetToolTip(Tip);
  Driver.Hover(*Tile);
  // The tip is expected only after the pointer has rested, so time has to pass between the hover
  // and the check.
  Driver.AdvanceTime(0.5);
  EXPECT_EQ(Driver.GetApplication().GetActiveToolTip(), Tip);
  // A lower bound, since the tip may need more room than the content it wraps.
  EXPECT_GE(Tip->GetDesiredSize().X, 300.0f);
  EXPECT_GE(Tip->GetDesiredSize().Y, 300.0f);
}

TEST(DisplayWidgetsTest, AThrobberLightsItsPiecesInTurnOverThePeriod)
{
  // Four pieces in one second give each 0.25 seconds. At 0.3 the second piece, index 1, is lit; at
  // 0.99 it is index 3; 1.1 wraps round to 0.1 and lights index 0 again.
  const TSharedRef<SCircularThrobber> Throbber = SNew(SCircularThrobber).NumPieces(4).Period(1.0f);
  EXPECT_EQ(Throbber->GetLitPiece(0.0), 0);
  EXPECT_EQ(Throbber->GetLitPiece(0.3), 1);
  EXPECT_EQ(Throbber->GetLitPiece(0.99), 3);
  EXPECT_EQ(Throbber->GetLitPiece(1.1), 0);
  EXPECT_EQ((SNew(SCircularThrobber).NumPieces(0).Period(0.0f))->GetLitPiece(5.0), 0) << "no pieces or no period is one still piece";
}

TEST(DisplayWidgetsTest, AColourPickerInAnAddedWindowCommitsChannelChangesAndCancelRestores)
{
  FSlateTestDriver Driver{FVector2D(800.0f, 600.0f)};
  // Stands for the owner's colour: the picker reads it through the attribute, and the commit
  // handler writes it back.
  FLinearColor Sky(0.2f, 0.4f, 0.6f, 1.0f);
  TArray<FLinearColor> Commits;
  const TSharedRef<SWindow> Window = SNew(SWindow).Title(u"编辑天空全局色").ClientSize(FVector2D(460.0f, 458.0f));
  Driver.GetApplication().AddWindow(Window);
  TSharedPtr<SColorPicker> Picker;
  Window->SetContent(SAssignNew(Picker, SColorPicker)
                         .TargetColorAttribute_Lambda([&Sky] { return Sky; })
                         .OnColorCommitted_Lambda([&](FLinearColor C) {
                           Commits.Add(C);
                           Sky = C;
                         })
                         .ParentWindow(Window));
  Driver.Tick();
  // The driver's own window and the added one.
  EXPECT_EQ(Driver.GetApplication().GetTopLevelWindows().Num(), 2);
  EXPECT_EQ(Window->GetTitle().ToString(), FString(u"编辑天空全局色"));

  // Index 1 is the green channel, as the commit below confirms by changing the second component
  // only.
  const TSharedRef<SSpinBox<float>> Green = Picker->GetChannelSpinBoxes()[1];
  Driver.Click(*Green);
  Driver.TypeText(u"0.9");
  Driver.PressKey(EKeys::Enter);
  // Exactly one commit: the separate characters typed before Enter report nothing.
  ASSERT_EQ(Commits.Num(), 1);
  EXPECT_EQ(Commits[0], FLinearColor(0.2f, 0.9f, 0.6f, 1.0f));

  Driver.Click(*Driver.FindWidgetByText(u"Cancel"));
  // Sky already holds the edited green of 0.9, so the picker cannot restore by reading its target
  // again. It has to commit the colour it started with.
  EXPECT_EQ(Commits.Last(), FLinearColor(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(Driver.GetApplication().GetTopLevelWindows().Num(), 1) << "the picker's window closes";
}
}  // namespace

// The display widgets: progress bar, tool tip, throbber, and the colour picker in an added window.
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
TEST(DisplayWidgetsTest, AProgressBarFillsToItsPercentClampedAndShowsTheMarqueeWithoutOne)
{
  FSlateTestDriver Driver{FVector2D(200.0f, 20.0f)};
  TSharedPtr<SProgressBar> Bar;
  Driver.SetContent(SAssignNew(Bar, SProgressBar).Percent(0.25f));
  Driver.Paint();
  const FProgressBarStyle& Style = FProgressBarStyle::GetDefault();
  ASSERT_EQ(Driver.FindPaintedBrush(&Style.FillImage).Num(), 1);
  EXPECT_FLOAT_EQ(Driver.FindPaintedBrush(&Style.FillImage)[0]->GetSize().X, 50.0f);

  Bar->SetPercent(TOptional<float>(3.0f));
  Driver.Paint();
  EXPECT_FLOAT_EQ(Driver.FindPaintedBrush(&Style.FillImage)[0]->GetSize().X, 200.0f);

  Bar->SetPercent(TOptional<float>());
  Driver.Paint();
  EXPECT_EQ(Driver.FindPaintedBrush(&Style.FillImage).Num(), 0);
  EXPECT_EQ(Driver.FindPaintedBrush(&Style.MarqueeImage).Num(), 1);
}

TEST(DisplayWidgetsTest, AToolTipWithContentShowsItWhileThePointerRests)
{
  FSlateTestDriver Driver{FVector2D(400.0f, 300.0f)};
  TSharedPtr<SImage> Icon;
  TSharedPtr<SBox> Tile;
  Driver.SetContent(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SAssignNew(Tile, SBox).WidthOverride(50.0f).HeightOverride(50.0f)]);
  const TSharedRef<SToolTip> Tip = SNew(SToolTip)[SNew(SBox).WidthOverride(300.0f).HeightOverride(300.0f)[SAssignNew(Icon, SImage)]];
  EXPECT_FALSE(Tip->IsEmpty());
  EXPECT_TRUE((SNew(SToolTip))->IsEmpty());
  EXPECT_FALSE((SNew(SToolTip).Text(u"提示"))->IsEmpty());
  Tile->SetToolTip(Tip);
  Driver.Hover(*Tile);
  Driver.AdvanceTime(0.5);
  EXPECT_EQ(Driver.GetApplication().GetActiveToolTip(), Tip);
  EXPECT_GE(Tip->GetDesiredSize().X, 300.0f);
  EXPECT_GE(Tip->GetDesiredSize().Y, 300.0f);
}

TEST(DisplayWidgetsTest, AThrobberLightsItsPiecesInTurnOverThePeriod)
{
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
  EXPECT_EQ(Driver.GetApplication().GetTopLevelWindows().Num(), 2);
  EXPECT_EQ(Window->GetTitle().ToString(), FString(u"编辑天空全局色"));

  const TSharedRef<SSpinBox<float>> Green = Picker->GetChannelSpinBoxes()[1];
  Driver.Click(*Green);
  Driver.TypeText(u"0.9");
  Driver.PressKey(EKeys::Enter);
  ASSERT_EQ(Commits.Num(), 1);
  EXPECT_EQ(Commits[0], FLinearColor(0.2f, 0.9f, 0.6f, 1.0f));

  Driver.Click(*Driver.FindWidgetByText(u"Cancel"));
  EXPECT_EQ(Commits.Last(), FLinearColor(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(Driver.GetApplication().GetTopLevelWindows().Num(), 1) << "the picker's window closes";
}
}  // namespace

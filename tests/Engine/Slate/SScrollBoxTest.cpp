// The scroll box: the wheel moves the view within its range, and what is scrolled out of view is
// neither painted nor hit.
#include "../SlateCore/SlateProbe.h"
#include "../SlateCore/SlateTestPrinters.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
class SScrollBoxTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    static const FSlateBrush RowBrush;
    TSharedRef<SScrollBox> Box = SAssignNew(ScrollBox, SScrollBox).Style(&Style);
    for (int32 Index = 0; Index < 5; ++Index)
    {
      TSharedPtr<SProbe> Row;
      ScrollBox->AddSlot()[SAssignNew(Row, SProbe).Size(FVector2D(50.0f, 100.0f))];
      Rows.Add(Row.ToSharedRef());
    }
    // The box is 250 high inside a 400 x 400 viewport, 50 below its top.
    Driver.SetContent(SNew(SOverlay) + SOverlay::Slot().VAlign(VAlign_Top).Padding(0.0f, 50.0f, 0.0f, 0.0f)[SNew(SBox).HeightOverride(250.0f)[Box]]);
  }

  FScrollBoxStyle Style = FScrollBoxStyle().SetBottomShadowBrush(FSlateBrush()).SetTopShadowBrush(FSlateBrush());
  FSlateTestDriver Driver{FVector2D(400.0f, 400.0f)};
  TSharedPtr<SScrollBox> ScrollBox;
  TArray<TSharedRef<SProbe>> Rows;
};

TEST_F(SScrollBoxTest, TheWheelMovesTheViewAndStopsAtBothEnds)
{
  EXPECT_EQ(Driver.GetRect(*Rows[1]), FSlateRect(0.0f, 150.0f, 400.0f, 250.0f));
  EXPECT_TRUE(Driver.ScrollWheel(FVector2D(200.0f, 100.0f), -1.0f));
  EXPECT_FLOAT_EQ(ScrollBox->GetScrollOffset(), SScrollBox::WheelScrollAmount);
  EXPECT_EQ(Driver.GetRect(*Rows[1]), FSlateRect(0.0f, 150.0f - 32.0f, 400.0f, 250.0f - 32.0f));

  // 500 of content in a 250 view: the offset ends at 250, and a box at its end lets the wheel go on.
  const TSharedRef<FGameInputRecorder> Game = Driver.RecordGameInput();
  for (int32 Notch = 0; Notch < 20; ++Notch)
  {
    Driver.ScrollWheel(FVector2D(200.0f, 100.0f), -1.0f);
  }
  EXPECT_FLOAT_EQ(ScrollBox->GetScrollOffset(), 250.0f);
  EXPECT_GT(Game->Count(FGameInputRecorder::EKind::MouseWheel), 0);

  Driver.ScrollWheel(FVector2D(200.0f, 100.0f), 100.0f);
  EXPECT_FLOAT_EQ(ScrollBox->GetScrollOffset(), 0.0f);
  ScrollBox->SetScrollOffset(1000.0f);
  EXPECT_FLOAT_EQ(ScrollBox->GetScrollOffset(), 250.0f);
  ScrollBox->ScrollToStart();
  EXPECT_FLOAT_EQ(ScrollBox->GetScrollOffset(), 0.0f);
}

TEST_F(SScrollBoxTest, ContentOutsideTheViewIsClippedForPaintingAndThePointer)
{
  ScrollBox->SetScrollOffset(150.0f);
  // Row 1 now spans 0 to 100, half above the box: a click above the box does not reach it.
  EXPECT_EQ(Driver.GetRect(*Rows[1]), FSlateRect(0.0f, 0.0f, 400.0f, 100.0f));
  Driver.ClickAt(FVector2D(200.0f, 60.0f));
  EXPECT_EQ(Rows[1]->Count(u"Down"), 1);
  Driver.ClickAt(FVector2D(200.0f, 40.0f));
  EXPECT_EQ(Rows[1]->Count(u"Down"), 1);
  Driver.ClickAt(FVector2D(200.0f, 310.0f));
  EXPECT_EQ(Rows[4]->Count(u"Down"), 0) << "row 4 starts below the box's bottom edge at 300";

  // Both shadows show while there is more content above and below.
  Driver.Paint();
  const TArray<const FSlateDrawElement*> Top = Driver.FindPaintedBrush(&Style.TopShadowBrush);
  const TArray<const FSlateDrawElement*> Bottom = Driver.FindPaintedBrush(&Style.BottomShadowBrush);
  ASSERT_EQ(Top.Num(), 1);
  ASSERT_EQ(Bottom.Num(), 1);
  EXPECT_EQ(Top[0]->GetRect(), FSlateRect(0.0f, 50.0f, 400.0f, 82.0f));
  EXPECT_EQ(Bottom[0]->GetClippingRect(), FSlateRect(0.0f, 50.0f, 400.0f, 300.0f));
  ScrollBox->ScrollToEnd();
  Driver.Paint();
  EXPECT_EQ(Driver.FindPaintedBrush(&Style.BottomShadowBrush).Num(), 0);
}
}  // namespace

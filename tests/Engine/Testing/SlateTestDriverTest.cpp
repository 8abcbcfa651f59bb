// The driver itself: finding widgets, advancing time, and acting only on what is shown.
#include "../SlateCore/SlateProbe.h"
#include "../SlateCore/SlateTestPrinters.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// SetUp builds a fresh column for each test: a tagged label, a button that counts its clicks and a
// hidden button. The tests search this tree, send input to it and paint it, contrasting the shown
// button with the hidden one, which can be found but not used.
class SlateTestDriverTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Driver.SetContent(SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[SNew(STextBlock).Text(u"拍照分辨率：").Tag(FName("Label"))] +
                      SVerticalBox::Slot().AutoHeight()[SAssignNew(Button, SButton).Text(u"确认保存").OnClicked_Lambda([this] {
                        ++Clicks;
                        return FReply::Handled();
                      })] +
                      SVerticalBox::Slot()[SAssignNew(Hidden, SButton).Text(u"取消").Visibility(EVisibility::Hidden)]);
  }

  FSlateTestDriver Driver{FVector2D(640.0f, 480.0f)};
  TSharedPtr<SButton> Button;
  TSharedPtr<SButton> Hidden;
  int32 Clicks = 0;
};

TEST_F(SlateTestDriverTest, FindsWidgetsByTypeTagTextAndClass)
{
  EXPECT_EQ(Driver.FindWidgetsByType(FName("SButton")).Num(), 2);
  // The label plus the text block inside each of the two buttons.
  EXPECT_EQ(Driver.FindWidgetsByType(FName("STextBlock")).Num(), 3);
  EXPECT_EQ(Driver.FindAll<STextBlock>().Num(), 3);
  const TSharedPtr<SWidget> Label = Driver.FindWidgetByTag(FName("Label"));
  ASSERT_TRUE(Label.IsValid());
  EXPECT_EQ(FSlateTestDriver::GetWidgetText(*Label), FString(u"拍照分辨率："));
  EXPECT_TRUE(Driver.FindWidgetByText(u"取消").IsValid()) << "finding does not depend on being shown";
  EXPECT_FALSE(Driver.FindWidgetByText(u"确认").IsValid()) << "text must match whole";
  EXPECT_FALSE(Driver.FindWidgetByTag(FName("Missing")).IsValid());
}

TEST_F(SlateTestDriverTest, ActsOnlyOnWhatIsShown)
{
  EXPECT_TRUE(Driver.Click(*Button));
  // Proves that the click reached the handler, not just that the driver reported success.
  EXPECT_EQ(Clicks, 1);
  EXPECT_FALSE(Driver.IsShown(*Hidden));
  EXPECT_FALSE(Driver.Click(*Hidden));
  EXPECT_FALSE(Driver.Hover(*Hidden));
  // The hit at the button's centre is its text block, the innermost widget there, rather than the
  // button itself.
  EXPECT_EQ(Driver.GetWidgetAt(Driver.GetRect(*Button).GetCenter()), TSharedPtr<SWidget>(Driver.FindWidgetByText(u"确认保存")));
}

TEST_F(SlateTestDriverTest, AdvanceTimeLandsExactlyOnTheAskedTime)
{
  // 0.5 is no whole multiple of the 0.3 passed with it, yet the clock must stop at exactly 0.5.
  Driver.AdvanceTime(0.5, 0.3f);
  EXPECT_DOUBLE_EQ(Driver.GetCurrentTime(), 0.5);
  Driver.AdvanceTime(1.0 / 3.0);
  // A third has no exact binary form, so the sum near 0.8333 is compared with a tolerance.
  EXPECT_NEAR(Driver.GetCurrentTime(), 0.5 + 1.0 / 3.0, 1e-6);
}

TEST_F(SlateTestDriverTest, PaintRecordsTheTextsShown)
{
  // Painted texts are looked up in what this call records, so it has to come first.
  Driver.Paint();
  EXPECT_EQ(Driver.FindPaintedText(u"确认保存").Num(), 1);
  EXPECT_EQ(Driver.FindPaintedText(u"取消").Num(), 0);
}
}  // namespace

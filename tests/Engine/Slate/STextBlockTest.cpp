// The text block: its desired size from the text metric, the font and colour it draws with, and a
// text that changes.
#include "../SlateCore/SlateTestPrinters.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
/** Gives the texts of a list's rows as strings, as the combo boxes' owners do. */
class SRowSource : public SCompoundWidget
{
public:
  // SNew needs an FArguments type even for a widget without arguments, which this empty block
  // declares.
  SLATE_BEGIN_ARGS(SRowSource) {}
  SLATE_END_ARGS()

  void Construct(const FArguments&) {}
  // A null item gives an empty string instead of being dereferenced.
  FString GetItemText(TSharedPtr<FString> Item) const { return Item.IsValid() ? *Item : FString(); }
};

// Mounts one text block at a time in a 400 x 300 viewport, so a test can compare its laid out
// rectangle with the size its text should need.
class STextBlockTest : public ::testing::Test
{
protected:
  TSharedRef<STextBlock> Mount(const TSharedRef<STextBlock>& Text)
  {
    // Left and top alignment keep the block at its desired size. If it filled the slot, its
    // rectangle would measure the viewport and not the text.
    Driver.SetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[Text]);
    return Text;
  }

  FSlateTestDriver Driver{FVector2D(400.0f, 300.0f)};
};

TEST_F(STextBlockTest, DesiredSizeFollowsTheTextMetric)
{
  struct FCase
  {
    const TCHAR* Text;
    int32 Size;
    FVector2D Expected;
  };
  // A Latin letter is half the font size wide, a Chinese one the full size, and a line is 1.25
  // times the size high. At size 20, two of each give 2 x 10 + 2 x 20 = 60 by 25. With a line
  // break the widest line sets the width, 6 x 5 = 30, and the heights add up. An empty text still
  // keeps the height of one line.
  const FCase Cases[] = {
      {u"abcd", 10, FVector2D(20.0f, 12.5f)},
      {u"中文", 10, FVector2D(20.0f, 12.5f)},
      {u"VR照片", 20, FVector2D(60.0f, 25.0f)},
      {u"ab\nabcdef", 10, FVector2D(30.0f, 25.0f)},
      {u"", 16, FVector2D(0.0f, 20.0f)},
  };
  for (const FCase& Case : Cases)
  {
    const TSharedRef<STextBlock> Text = Mount(SNew(STextBlock).Text(Case.Text).Font(FSlateFontInfo("Default", Case.Size)));
    EXPECT_EQ(Driver.GetRect(*Text).GetSize(), Case.Expected) << ToUtf8(FString(Case.Text));
  }
}

TEST_F(STextBlockTest, SetTextAndABoundTextChangeWhatIsShownAndItsSize)
{
  const TSharedRef<STextBlock> Text = Mount(SNew(STextBlock).Text(u"0%").Font(FSlateFontInfo("Default", 10)));
  EXPECT_EQ(Driver.GetRect(*Text).GetSize(), FVector2D(10.0f, 12.5f));
  Text->SetText(FString(u"100%"));
  EXPECT_EQ(Driver.GetRect(*Text).GetSize(), FVector2D(20.0f, 12.5f));
  EXPECT_EQ(Driver.FindWidgetByText(u"100%"), TSharedPtr<SWidget>(Text));

  int32 Hour = 9;
  // The lambda holds Hour by reference, so the next paint shows a new value without another
  // SetText. Hour has to outlive every paint of this text.
  Text->SetText(TAttribute<FText>::Create(TAttribute<FText>::FGetter::CreateLambda([&Hour] {
    return FText::FromString(FString::Printf(u"%d:00", Hour));
  })));
  Driver.Paint();
  EXPECT_EQ(Driver.FindPaintedText(u"9:00").Num(), 1);
  Hour = 17;
  Driver.Paint();
  EXPECT_EQ(Driver.FindPaintedText(u"17:00").Num(), 1);
}

TEST_F(STextBlockTest, ATextBoundToAStringMemberFollowsItWhileItsObjectLives)
{
  TSharedPtr<SRowSource> Source = SNew(SRowSource);
  const TSharedPtr<FString> Item = MakeShareable(new FString(u"普通视频"));
  // The item is bound along with the method and passed to it at each read. Both sides share one
  // string, so a change made through Item shows up in the text.
  const TSharedRef<STextBlock> Text = Mount(SNew(STextBlock).Text(Source.ToSharedRef(), &SRowSource::GetItemText, Item));
  EXPECT_EQ(Text->GetText().ToString(), FString(u"普通视频"));
  *Item = u"VR视频";
  EXPECT_EQ(Text->GetText().ToString(), FString(u"VR视频"));
  // This drops the last strong reference to the source. The binding does not keep its object
  // alive, and from then on the text reads as empty.
  Source.Reset();
  EXPECT_TRUE(Text->GetText().IsEmpty());
}

TEST_F(STextBlockTest, FontAndColourArgumentsWinOverTheStyle)
{
  FTextBlockStyle Style;
  // The shadow offset is what makes a second element appear for the same text.
  Style.SetFont(FSlateFontInfo("StyleFont", 12)).SetColorAndOpacity(FLinearColor::Red).SetShadowOffset(FVector2D(1.0f, 1.0f));
  const TSharedRef<STextBlock> Styled = Mount(SNew(STextBlock).Text(u"材质").TextStyle(&Style));
  Driver.Paint();
  const TArray<const FSlateDrawElement*> Drawn = Driver.FindPaintedText(u"材质");
  // An assert, because the lines below index both elements.
  ASSERT_EQ(Drawn.Num(), 2) << "the text and its shadow";
  // The shadow is painted first, on a lower layer and moved by the offset, so the text covers it.
  EXPECT_EQ(Drawn[0]->GetTint(), FLinearColor::Black);
  EXPECT_EQ(Drawn[0]->GetPosition(), FVector2D(1.0f, 1.0f));
  EXPECT_EQ(Drawn[1]->GetFont(), FSlateFontInfo("StyleFont", 12));
  EXPECT_EQ(Drawn[1]->GetTint(), FLinearColor::Red);
  EXPECT_GT(Drawn[1]->GetLayer(), Drawn[0]->GetLayer());

  const TSharedRef<STextBlock> Given =
      Mount(SNew(STextBlock).Text(u"材质").TextStyle(&Style).Font(FSlateFontInfo("Given", 14)).ColorAndOpacity(FLinearColor::Green));
  Driver.Paint();
  const TArray<const FSlateDrawElement*> GivenDrawn = Driver.FindPaintedText(u"材质");
  // The shadow still comes from the style: only the font and the colour were given as arguments.
  ASSERT_EQ(GivenDrawn.Num(), 2);
  EXPECT_EQ(GivenDrawn[1]->GetFont(), FSlateFontInfo("Given", 14));
  EXPECT_EQ(GivenDrawn[1]->GetTint(), FLinearColor::Green);
  EXPECT_EQ(Given->GetFont(), FSlateFontInfo("Given", 14));
}

TEST_F(STextBlockTest, AReplacedFontMeasureSizesTheText)
{
  class FFixedMeasure : public FSlateFontMeasure
  {
  public:
    // Ignores the font, so the result cannot be mistaken for the default metric: three characters
    // give 3 x 7 = 21 by 3.
    FVector2D Measure(const FString& Text, const FSlateFontInfo&) const override { return FVector2D(7.0f * Text.Len(), 3.0f); }
  };
  Driver.GetApplication().SetFontMeasureService(MakeShared<FFixedMeasure>());
  const TSharedRef<STextBlock> Text = Mount(SNew(STextBlock).Text(u"abc"));
  EXPECT_EQ(Driver.GetRect(*Text).GetSize(), FVector2D(21.0f, 3.0f));
}
}  // namespace

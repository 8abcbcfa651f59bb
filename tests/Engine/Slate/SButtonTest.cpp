// The button: press, release and click, the brush of each state, its size without content, and
// where a click it does not handle goes.
#include "../SlateCore/SlateProbe.h"
#include "../SlateCore/SlateTestPrinters.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// Puts one button through simulated mouse input and checks the order of entries in a shared log,
// what gets as far as the game input recorder, and which brush is painted. The fixture places the
// button at (100, 100) inside a logging parent probe, so an event the button lets through shows up
// as a parent entry among the button's own. The click delegate returns a reply that a test can
// swap before it clicks. Brushes are told apart by resource name, so each state gets its own name
// at the same size.
FSlateBrush NamedBrush(const ANSICHAR* Name, const FVector2D& Size = FVector2D(64.0f, 32.0f))
{
  return FSlateImageBrush(FName(Name), Size);
}

class SButtonTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Style.SetNormal(NamedBrush("Normal")).SetHovered(NamedBrush("Hovered")).SetPressed(NamedBrush("Pressed")).SetDisabled(NamedBrush("Disabled"));
    Driver.SetContent(SAssignNew(Parent, SProbe).Name(u"Parent").Log(&Log)
                          [SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(100.0f)
                                                [SAssignNew(Button, SButton)
                                                     .ButtonStyle(&Style)
                                                     .OnPressed_Lambda([this] { Log.Add(u"Pressed"); })
                                                     .OnReleased_Lambda([this] { Log.Add(u"Released"); })
                                                     .OnClicked_Lambda([this] {
                                                       Log.Add(u"Clicked");
                                                       return ClickReply;
                                                     })]]);
  }

  // Paints a fresh frame and returns the resource name of the first box element in it, or
  // NAME_None when no box was painted. It names the button's brush only while nothing else in the
  // tree paints a box before it.
  FName PaintedBrushName()
  {
    Driver.Paint();
    for (const FSlateDrawElement& Element : Driver.GetPaintedElements())
    {
      if (Element.GetElementType() == FSlateDrawElement::ET_Box)
      {
        return Element.GetBrush().GetResourceName();
      }
    }
    return NAME_None;
  }

  // The button is given a pointer to this style. Declared before the driver and the button, it is
  // destroyed after both.
  FButtonStyle Style;
  FSlateTestDriver Driver{FVector2D(400.0f, 300.0f)};
  // Initialised from Driver, so it has to stay declared after it.
  TSharedRef<FGameInputRecorder> Game = Driver.RecordGameInput();
  TSharedPtr<SProbe> Parent;
  TSharedPtr<SButton> Button;
  TArray<FString> Log;
  // Read through the captured fixture at the moment of the click, so a test can change it without
  // rebuilding the button.
  FReply ClickReply = FReply::Handled();
};

TEST_F(SButtonTest, WithoutContentItTakesTheSizeOfItsNormalImage)
{
  EXPECT_EQ(Driver.GetRect(*Button), FSlateRect(100.0f, 100.0f, 164.0f, 132.0f));
}

TEST_F(SButtonTest, PressReleaseAndClickInThatOrderAndAReleaseElsewhereIsNoClick)
{
  Driver.ClickAt(FVector2D(120.0f, 110.0f));
  // Entry 0 is not the button's: its delegates write only the three texts checked below, and the
  // parent probe shares the log.
  ASSERT_EQ(Log.Num(), 4);
  EXPECT_EQ(Log[1], FString(u"Pressed"));
  EXPECT_EQ(Log[2], FString(u"Released"));
  EXPECT_EQ(Log[3], FString(u"Clicked"));
  EXPECT_FALSE(Button->HasMouseCapture());
  EXPECT_EQ(Game->Count(FGameInputRecorder::EKind::MouseButtonDown), 0);

  Log.Reset();
  Driver.MouseDown(FVector2D(120.0f, 110.0f));
  // This point lies outside the button, which spans 100 to 164 by 100 to 132. The button still
  // hears the release, but it must not count as a click.
  Driver.MoveMouseTo(FVector2D(300.0f, 250.0f));
  Driver.MouseUp(FVector2D(300.0f, 250.0f));
  EXPECT_TRUE(Log.Contains(FString(u"Released")));
  EXPECT_FALSE(Log.Contains(FString(u"Clicked")));
  EXPECT_EQ(Game->Count(FGameInputRecorder::EKind::MouseButtonUp), 0) << "the button handled its release";

  // Only the left button presses it.
  Log.Reset();
  Driver.ClickAt(FVector2D(120.0f, 110.0f), EKeys::RightMouseButton);
  EXPECT_FALSE(Log.Contains(FString(u"Pressed")));
}

TEST_F(SButtonTest, AClickItsDelegateLeavesUnhandledGoesOnToTheWidgetsBeneathAndTheGame)
{
  ClickReply = FReply::Unhandled();
  Driver.ClickAt(FVector2D(120.0f, 110.0f));
  // The parent's entry comes last because the click delegate runs first and its unhandled reply
  // then lets the release travel on.
  EXPECT_EQ(Log.Last(), FString(u"Parent:Up"));
  EXPECT_EQ(Game->Count(FGameInputRecorder::EKind::MouseButtonUp), 1);
  EXPECT_FALSE(Button->HasMouseCapture());
  EXPECT_FALSE(Button->IsPressed());

  // An unbound delegate: the button handles the click itself.
  Button->SetOnClicked(FOnClicked());
  Driver.ClickAt(FVector2D(120.0f, 110.0f));
  // The count runs over the whole test, so staying at 1 means the second click added nothing.
  EXPECT_EQ(Game->Count(FGameInputRecorder::EKind::MouseButtonUp), 1);
}

TEST_F(SButtonTest, ItDrawsTheBrushOfItsState)
{
  EXPECT_EQ(PaintedBrushName(), FName("Normal"));
  Driver.MoveMouseTo(FVector2D(120.0f, 110.0f));
  EXPECT_EQ(PaintedBrushName(), FName("Hovered"));
  Driver.MouseDown(FVector2D(120.0f, 110.0f));
  EXPECT_EQ(PaintedBrushName(), FName("Pressed"));
  Driver.MouseUp(FVector2D(120.0f, 110.0f));
  EXPECT_EQ(PaintedBrushName(), FName("Hovered"));

  // The pointer still rests on the button here, so the disabled brush has to win over the hovered
  // one.
  Button->SetEnabled(false);
  EXPECT_EQ(PaintedBrushName(), FName("Disabled"));
  Log.Reset();
  Driver.ClickAt(FVector2D(120.0f, 110.0f));
  EXPECT_FALSE(Log.Contains(FString(u"Clicked")));

  FButtonStyle Other;
  Other.SetDisabled(NamedBrush("OtherDisabled"));
  Button->SetButtonStyle(&Other);
  EXPECT_EQ(PaintedBrushName(), FName("OtherDisabled"));
}

TEST_F(SButtonTest, TextMakesATextBlockAndContentPaddingSurroundsIt)
{
  TSharedPtr<SButton> Labelled;
  Driver.SetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)
                                         [SAssignNew(Labelled, SButton).Text(u"确认保存").ContentPadding(FMargin(5.0f))]);
  const TSharedPtr<SWidget> Label = Driver.FindWidgetByText(u"确认保存");
  ASSERT_TRUE(Label.IsValid());
  EXPECT_EQ(Label->GetType(), FName("STextBlock"));
  // Four wide characters at the default size 9, one line of 11.25, and 5 on every side.
  EXPECT_EQ(Driver.GetRect(*Labelled), FSlateRect(0.0f, 0.0f, 46.0f, 21.25f));
  // The label is 4 x 9 = 36 wide and 9 x 1.25 = 11.25 high, so from 5 it reaches 41 and 16.25; the
  // far padding brings the button to 46 and 21.25.
  EXPECT_EQ(Driver.GetRect(*Label), FSlateRect(5.0f, 5.0f, 41.0f, 16.25f));
}
}  // namespace

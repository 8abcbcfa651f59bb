// SSpinBox<float> through the driver: typed and dragged values are clamped, snapped and reported.
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// Keeps a committed value together with its reason. The equality operator lets whole arrays be
// compared in one expectation; it compares floats exactly, which suits the clamped end values used
// here.
struct FCommit
{
  float Value;
  ETextCommit::Type Type;
  bool operator==(const FCommit& Other) const { return Value == Other.Value && Type == Other.Type; }
};

// Holds a spin box that is 200 units wide with a slider range of 0 to 100, so one unit of pointer
// travel is worth 0.5. It starts at 10 and snaps to steps of 5. Changed and Committed collect the
// reports in order.
class SSpinBoxTest : public ::testing::Test
{
protected:
  FSlateTestDriver Driver{FVector2D(400.0f, 300.0f)};
  TArray<float> Changed;
  TArray<FCommit> Committed;
  TSharedPtr<SSpinBox<float>> Spin;
  TSharedPtr<SButton> Elsewhere;

  void SetUp() override
  {
    Driver.SetContent(SNew(SVerticalBox) +
                      SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Left)[SNew(SBox).WidthOverride(200.0f).HeightOverride(20.0f)
                                                            [SAssignNew(Spin, SSpinBox<float>)
                                                                 .Value(10.0f)
                                                                 .MinValue(0.0f)
                                                                 .MaxValue(100.0f)
                                                                 .MinSliderValue(0.0f)
                                                                 .MaxSliderValue(100.0f)
                                                                 .Delta(5.0f)
                                                                 .OnValueChanged_Lambda([this](float V) { Changed.Add(V); })
                                                                 .OnValueCommitted_Lambda([this](float V, ETextCommit::Type T) {
                                                                   Committed.Add({V, T});
                                                                 })]] +
                      SVerticalBox::Slot().AutoHeight()[SAssignNew(Elsewhere, SButton).Text(u"elsewhere")]);
    Driver.Tick();
  }

  // A click without movement switches the box to text mode, and what is typed then replaces the
  // old number: "150" after a value of 10 shows as "150", not "10150".
  void Type(const FString& Text)
  {
    Driver.Click(*Spin);
    ASSERT_TRUE(Spin->IsInTextMode());
    Driver.TypeText(Text);
  }
};

TEST_F(SSpinBoxTest, TypedValuesAreClampedToTheRangeAndCommittedOnEnter)
{
  Type(u"150");
  // The text is shown as typed; clamping waits for the commit.
  EXPECT_EQ(Spin->GetDisplayText(), FString(u"150"));
  Driver.PressKey(EKeys::Enter);
  EXPECT_FLOAT_EQ(Spin->GetValue(), 100.0f);
  // A single entry: typing the digits reports nothing, and the commit reports the clamped value
  // once.
  EXPECT_EQ(Changed, (TArray<float>{100.0f}));
  EXPECT_EQ(Committed, (TArray<FCommit>{{100.0f, ETextCommit::OnEnter}}));
  EXPECT_FALSE(Spin->HasKeyboardFocus());

  // Starts from 100 and clamps at the other end, this time committed by a click elsewhere instead
  // of Enter.
  Type(u"-3");
  Driver.Click(*Elsewhere);
  EXPECT_FLOAT_EQ(Spin->GetValue(), 0.0f);
  EXPECT_EQ(Committed.Last(), (FCommit{0.0f, ETextCommit::OnUserMovedFocus}));
}

TEST_F(SSpinBoxTest, TextThatIsNoNumberChangesNothing)
{
  // The text cannot be read as a number, so Enter leaves text mode without a change or a commit,
  // and the value stays at its initial 10.
  Type(u"abc");
  Driver.PressKey(EKeys::Enter);
  EXPECT_FLOAT_EQ(Spin->GetValue(), 10.0f);
  EXPECT_EQ(Changed.Num(), 0);
  EXPECT_EQ(Committed.Num(), 0);
  EXPECT_FALSE(Spin->IsInTextMode());
}

TEST_F(SSpinBoxTest, DraggingSpansTheSliderRangeOverTheWidthSnapsToDeltaAndStopsAtTheEnds)
{
  const FSlateRect Rect = Driver.GetRect(*Spin);
  // Grabs the box 10 units from its left edge. The drag adds to the current value instead of
  // jumping to the pointer: 10 + 15.5 is 25.5, which snaps to 25, while the pointer's position at
  // 41 of 200 would be 20.5 and snap to 20.
  const FVector2D Start(Rect.Left + 10.0f, Rect.GetCenter().Y);
  Driver.MouseDown(Start);
  Driver.MoveMouseTo(Start + FVector2D(31.0f, 0.0f));  // 31 of 200 units: +15.5, snapped to 25
  EXPECT_FLOAT_EQ(Spin->GetValue(), 25.0f);
  // 600 units would add 300, so the value stops at 100. The point is also outside the window, so
  // the drag must go on beyond the box's own area.
  Driver.MoveMouseTo(Start + FVector2D(600.0f, 0.0f));
  EXPECT_FLOAT_EQ(Spin->GetValue(), 100.0f);
  Driver.MouseUp(Start + FVector2D(600.0f, 0.0f));
  // One report for each move that changed the value; the press and the release add none.
  EXPECT_EQ(Changed, (TArray<float>{25.0f, 100.0f}));
  // Releasing the button commits the final value once, with the same reason as Enter.
  EXPECT_EQ(Committed, (TArray<FCommit>{{100.0f, ETextCommit::OnEnter}}));
  EXPECT_FALSE(Spin->IsInTextMode()) << "a drag does not start typing";
}

TEST_F(SSpinBoxTest, ABoundValueIsReportedButNotKept)
{
  float Owner = 40.0f;
  // Replaces the constant 10 with a getter over Owner, which nothing updates, so GetValue keeps
  // returning 40 although the handler is told 55.
  Spin->SetValue(TAttribute<float>::Create(TAttribute<float>::FGetter::CreateLambda([&Owner] { return Owner; })));
  Type(u"55");
  Driver.PressKey(EKeys::Enter);
  EXPECT_EQ(Changed, (TArray<float>{55.0f}));
  EXPECT_FLOAT_EQ(Spin->GetValue(), 40.0f);
}
}  // namespace

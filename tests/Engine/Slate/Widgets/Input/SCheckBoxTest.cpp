// SCheckBox and SSlider through the driver: clicks toggle or report, bound state stays the owner's.
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// Clicks a check box and drags a slider through the driver, then compares what their delegates
// reported with the state the widgets hold. The two can differ: an unbound widget changes its own
// value, while one bound to a getter only reports the wish and goes on answering with the owner's
// value. The check box tests share a fixture that mounts the box and collects its reports, and the
// slider test builds its own driver and list.
class SCheckBoxTest : public ::testing::Test
{
protected:
  FSlateTestDriver Driver{FVector2D(400.0f, 300.0f)};
  TArray<ECheckBoxState> Reported;

  // Accepts a plain state or a bound getter, which is how the tests choose between a box that owns
  // its state and one that does not. A frame is run before the box is returned.
  TSharedRef<SCheckBox> Mount(const TAttribute<ECheckBoxState>& IsChecked)
  {
    TSharedPtr<SCheckBox> Box;
    // Aligned to the top left corner, the box does not fill the viewport, which leaves free space
    // for a release outside it.
    Driver.SetContent(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)
                          [SAssignNew(Box, SCheckBox).IsChecked(IsChecked).OnCheckStateChanged_Lambda(
                              [this](ECheckBoxState State) { Reported.Add(State); })]);
    Driver.Tick();
    return Box.ToSharedRef();
  }
};

TEST_F(SCheckBoxTest, AnUnboundBoxTogglesItselfAndReportsEachChange)
{
  const TSharedRef<SCheckBox> Box = Mount(ECheckBoxState::Unchecked);
  EXPECT_TRUE(Driver.Click(*Box));
  EXPECT_TRUE(Box->IsChecked());
  Driver.Click(*Box);
  EXPECT_EQ(Box->GetCheckedState(), ECheckBoxState::Unchecked);
  EXPECT_EQ(Reported, (TArray<ECheckBoxState>{ECheckBoxState::Checked, ECheckBoxState::Unchecked}));
}

TEST_F(SCheckBoxTest, ABoxBoundToAGetterReportsTheToggleButKeepsTheOwnersState)
{
  ECheckBoxState OwnerState = ECheckBoxState::Checked;
  const TSharedRef<SCheckBox> Box = Mount(TAttribute<ECheckBoxState>::Create(
      TAttribute<ECheckBoxState>::FGetter::CreateLambda([&OwnerState] { return OwnerState; })));
  Driver.Click(*Box);
  // The second click matters: a box that had quietly toggled itself would report Checked this
  // time.
  Driver.Click(*Box);
  EXPECT_EQ(Reported, (TArray<ECheckBoxState>{ECheckBoxState::Unchecked, ECheckBoxState::Unchecked}))
      << "the getter still answers Checked, so every click asks for Unchecked";
  EXPECT_EQ(Box->GetCheckedState(), ECheckBoxState::Checked);

  OwnerState = ECheckBoxState::Undetermined;
  Driver.Click(*Box);
  EXPECT_EQ(Reported.Last(), ECheckBoxState::Checked) << "a mixed box becomes checked";
}

TEST_F(SCheckBoxTest, SetIsCheckedReportsNothingAndAReleaseOutsideIsNoClick)
{
  const TSharedRef<SCheckBox> Box = Mount(ECheckBoxState::Unchecked);
  Box->SetIsChecked(ECheckBoxState::Checked);
  EXPECT_TRUE(Box->IsChecked());
  // Only a user's click reports; setting the state from code stays silent.
  EXPECT_EQ(Reported.Num(), 0);

  const FVector2D Centre = Driver.GetRect(*Box).GetCenter();
  Driver.MouseDown(Centre);
  // Far from the box in the corner, so the press that began on it ends elsewhere.
  Driver.MoveMouseTo(FVector2D(390.0f, 290.0f));
  Driver.MouseUp(FVector2D(390.0f, 290.0f));
  EXPECT_EQ(Reported.Num(), 0);
  EXPECT_TRUE(Box->IsChecked());

  Box->SetEnabled(false);
  Driver.Click(*Box);
  EXPECT_EQ(Reported.Num(), 0) << "a disabled box ignores clicks";
}

TEST(SSliderTest, PressingAndDraggingMovesTheValueAlongTheBar)
{
  FSlateTestDriver Driver{FVector2D(208.0f, 40.0f)};
  TArray<float> Values;
  TSharedPtr<SSlider> Slider;
  Driver.SetContent(SAssignNew(Slider, SSlider).Value(0.0f).OnValueChanged_Lambda([&Values](float V) { Values.Add(V); }));
  Driver.Tick();
  // The default thumb is 8 wide, so the bar's travel runs from x 4 to x 204.
  Driver.MouseDown(FVector2D(104.0f, 20.0f));
  // The travel is 208 - 8 = 200 long, so x 104 gives (104 - 4) / 200 = 0.5. The press alone sets
  // the value, before any drag.
  EXPECT_FLOAT_EQ(Slider->GetValue(), 0.5f);
  Driver.MoveMouseTo(FVector2D(500.0f, 20.0f));
  EXPECT_FLOAT_EQ(Slider->GetValue(), 1.0f) << "dragging past the end stops at 1";
  Driver.MouseUp(FVector2D(500.0f, 20.0f));
  Driver.MoveMouseTo(FVector2D(4.0f, 20.0f));
  EXPECT_FLOAT_EQ(Slider->GetValue(), 1.0f) << "after the release the pointer no longer drags";
  // One report for the press and one for the drag; neither the release nor the later move adds
  // another.
  EXPECT_EQ(Values, (TArray<float>{0.5f, 1.0f}));

  float Bound = 0.25f;
  Slider->SetValue(TAttribute<float>::Create(TAttribute<float>::FGetter::CreateLambda([&Bound] { return Bound; })));
  // x 204 is the far end of the travel, so the slider reports (204 - 4) / 200 = 1.
  Driver.MouseDown(FVector2D(204.0f, 20.0f));
  Driver.MouseUp(FVector2D(204.0f, 20.0f));
  EXPECT_FLOAT_EQ(Values.Last(), 1.0f);
  EXPECT_FLOAT_EQ(Slider->GetValue(), 0.25f) << "a bound slider reports and leaves the value to its owner";
}
}  // namespace

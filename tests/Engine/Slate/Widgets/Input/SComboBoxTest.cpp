// SComboBox<TSharedPtr<FString>> through the driver: the popup list, its rows, and which choices
// are reported with which select info.
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
using FStringCombo = SComboBox<TSharedPtr<FString>>;

// Mounts one combo box in the top left corner of a 400 by 300 window, which leaves room under it
// for the list and empty space to click on. The handlers write into the fixture, so the tests read
// Reported and Openings to learn what the box told its owner.
class SComboBoxTest : public ::testing::Test
{
protected:
  FSlateTestDriver Driver{FVector2D(400.0f, 300.0f)};
  // The box is given the address of this array, so a test changes the options by editing it in
  // place. Rows follow its order: GetRows()[1] belongs to Options[1].
  TArray<TSharedPtr<FString>> Options{MakeShared<FString>(u"1920x1080"), MakeShared<FString>(u"3840x2160"),
                                      MakeShared<FString>(u"1280x720")};
  TArray<TPair<TSharedPtr<FString>, ESelectInfo::Type>> Reported;
  int32 Openings = 0;
  TSharedPtr<FStringCombo> Combo;

  void SetUp() override
  {
    Driver.SetContent(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)
                          [SAssignNew(Combo, FStringCombo)
                               .OptionsSource(&Options)
                               .InitiallySelectedItem(Options[0])
                               .OnComboBoxOpening_Lambda([this] { ++Openings; })
                               .OnGenerateWidget_Lambda([](TSharedPtr<FString> Item) -> TSharedRef<SWidget> {
                                 return SNew(SBox).WidthOverride(150.0f).HeightOverride(22.0f)[SNew(STextBlock).Text(*Item)];
                               })
                               .OnSelectionChanged_Lambda([this](TSharedPtr<FString> Item, ESelectInfo::Type Info) {
                                 Reported.Add(TPair<TSharedPtr<FString>, ESelectInfo::Type>(Item, Info));
                               })[SNew(STextBlock).Text_Lambda([this] {
                                 // Combo is read each time the text is asked for, not when the
                                 // lambda is made. SAssignNew fills it before Construct runs, so
                                 // it is set by then. The selection can be null after a clear,
                                 // hence the empty text.
                                 const TSharedPtr<FString> Selected = Combo->GetSelectedItem();
                                 return FText::FromString(Selected.IsValid() ? *Selected : FString());
                               })]]);
    Driver.Tick();
  }

  // Looks the label up by its text and returns null when it is absent or not shown, so test the
  // result before dereferencing it unless the list is known to be open. It searches the closed
  // box's own label as well as the rows.
  TSharedPtr<SWidget> Row(const FString& Text) const
  {
    const TSharedPtr<SWidget> Label = Driver.FindWidgetByText(Text);
    return Label.IsValid() && Driver.IsShown(*Label) ? Label : nullptr;
  }

  void OpenList()
  {
    Driver.Click(*Combo);
    Driver.Tick();
    ASSERT_TRUE(Combo->IsOpen());
  }
};

TEST_F(SComboBoxTest, ClickingARowOfThePopupSelectsItWithMouseClickAndClosesTheList)
{
  OpenList();
  EXPECT_EQ(Openings, 1);
  EXPECT_TRUE(Driver.GetApplication().AnyMenusVisible());
  ASSERT_EQ(Combo->GetRows().Num(), 3);
  EXPECT_EQ(Driver.GetRect(*Combo->GetRows()[1]).GetSize(), FVector2D(150.0f, 22.0f));
  EXPECT_GE(Driver.GetRect(*Combo->GetRows()[0]).Top, Driver.GetRect(*Combo).Bottom) << "the list opens below the box";

  // The box still shows 1920x1080 here, so this text can only match the label inside the second
  // row.
  Driver.Click(*Row(u"3840x2160"));
  ASSERT_EQ(Reported.Num(), 1);
  EXPECT_EQ(Reported[0].Key, Options[1]);
  EXPECT_EQ(Reported[0].Value, ESelectInfo::OnMouseClick);
  EXPECT_FALSE(Combo->IsOpen());
  EXPECT_FALSE(Driver.GetApplication().AnyMenusVisible());
  Driver.Tick();
  EXPECT_TRUE(Row(u"3840x2160").IsValid()) << "the closed box shows the choice";

  OpenList();
  // Row 1 is the option chosen above, so the selection does not change and Reported stays at one
  // entry.
  Driver.Click(*Combo->GetRows()[1]);
  EXPECT_EQ(Reported.Num(), 1) << "choosing the selected option again reports nothing";
  EXPECT_FALSE(Combo->IsOpen()) << "but closes the list";
}

TEST_F(SComboBoxTest, SetSelectedItemComparesByPointerAndReportsDirect)
{
  // Has the same characters as Options[0] but lives in its own allocation, which tells a pointer
  // comparison from a text comparison.
  const TSharedPtr<FString> SameText = MakeShared<FString>(u"1920x1080");
  Combo->SetSelectedItem(Options[0]);
  EXPECT_EQ(Reported.Num(), 0) << "already selected";

  Combo->SetSelectedItem(SameText);
  ASSERT_EQ(Reported.Num(), 1) << "an equal text behind another pointer is another item";
  // SameText is not in Options, yet it is selected and reported: SetSelectedItem does not demand
  // an item of the source array.
  EXPECT_EQ(Reported[0].Key, SameText);
  EXPECT_EQ(Reported[0].Value, ESelectInfo::Direct);

  Combo->SetSelectedItem(nullptr);
  ASSERT_EQ(Reported.Num(), 2);
  EXPECT_FALSE(Reported[1].Key.IsValid()) << "a null item is reported too";
  // The selection is already null from the call above, so clearing it is no change and the count
  // stays at 2.
  Combo->ClearSelection();
  EXPECT_EQ(Reported.Num(), 2);

  OpenList();
  Combo->SetSelectedItem(Options[2]);
  EXPECT_FALSE(Combo->IsOpen()) << "a direct selection closes the list";
}

TEST_F(SComboBoxTest, TheOptionsAreReadLiveEachTimeTheListOpensAndAClickOutsideClosesIt)
{
  // The array grows after the box was built and nothing tells the box; opening the list is what
  // picks up the fourth option.
  Options.Add(MakeShared<FString>(u"640x480"));
  OpenList();
  EXPECT_EQ(Combo->GetRows().Num(), 4);
  EXPECT_TRUE(Row(u"640x480").IsValid());

  // Close to the bottom right corner, well away from a list that is 150 wide and starts at the
  // left edge.
  Driver.ClickAt(FVector2D(390.0f, 290.0f));
  EXPECT_FALSE(Combo->IsOpen());
  EXPECT_EQ(Reported.Num(), 0);

  // With no options the list still opens, as OpenList asserts, and simply has no rows.
  Options.Reset();
  OpenList();
  EXPECT_EQ(Combo->GetRows().Num(), 0);
}
}  // namespace

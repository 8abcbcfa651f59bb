// The text combo box: the shown text, the kept choice and the creator's events, by pointer, for
// choices from the list and from code, and the rows of the open list.
#include "SARTextComboBox.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// Works a text combo box with a simulated pointer and by direct calls, and records every selection
// report it makes. Build creates the box and connects the recorder, ChooseRow picks from the list
// as a user would, and ShownText reads what the box displays. The tests keep apart the shown text,
// the kept CurrentItem and the reports, because a null choice makes them differ. Reports grow
// through a whole test, so later indices count the earlier steps too.
struct FSelection
{
  TSharedPtr<FString> Item;
  ESelectInfo::Type Info;
};

class SARTextComboBoxTest : public ::testing::Test
{
protected:
  void Build(const TArray<TSharedPtr<FString>>* Source, FOnGetItemText ItemText = FOnGetItemText())
  {
    Driver.SetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)
                                           [SAssignNew(Combo, SARTextComboBox)
                                                .OptionsSource(Source)
                                                .OnGetItemText(ItemText)
                                                .OnSelectionChanged_Lambda([this](TSharedPtr<FString> Item, ESelectInfo::Type Info) {
                                                  Reports.Add({Item, Info});
                                                })]);
    Driver.Tick();
  }

  FString ShownText() const
  {
    const TArray<TSharedRef<STextBlock>> Texts = Driver.FindAll<STextBlock>();
    for (const TSharedRef<STextBlock>& Text : Texts)
    {
      if (Driver.IsShown(*Text))
      {
        return FSlateTestDriver::GetWidgetText(*Text);
      }
    }
    // A marker rather than an empty string, so that a box showing no text block at all cannot pass
    // for one showing empty text.
    return u"<none>";
  }

  void ChooseRow(int32 Index)
  {
    // The test of the row sizes has already opened the list, so the opening click is made only
    // when needed. Index must be a valid row, as it is not checked.
    if (!Combo->GetComboBox()->IsOpen())
    {
      Driver.Click(*Combo);
      Driver.Tick();
    }
    ASSERT_TRUE(Combo->GetComboBox()->IsOpen());
    Driver.Click(*Combo->GetComboBox()->GetRows()[Index]);
    Driver.Tick();
  }

  // The box is given the address of this array. Members are destroyed in reverse order, so
  // declaring it first keeps it alive longer than Driver and Combo.
  TArray<TSharedPtr<FString>> Options{MakeShared<FString>(u"普通视频"), MakeShared<FString>(u"VR视频"), MakeShared<FString>(u"")};
  FSlateTestDriver Driver{FVector2D(600.0f, 400.0f)};
  TSharedPtr<SARTextComboBox> Combo;
  TArray<FSelection> Reports;
};

TEST_F(SARTextComboBoxTest, AChoiceFromTheListIsShownKeptAndReportedOnce)
{
  Build(&Options);
  EXPECT_EQ(ShownText(), FString());
  EXPECT_FALSE(Combo->CurrentItem.IsValid());
  EXPECT_EQ(Driver.GetRect(*Driver.FindWidgetByType("SBox")).GetSize(), FVector2D(150.0f, 22.0f));

  ChooseRow(1);
  EXPECT_EQ(ShownText(), FString(u"VR视频"));
  EXPECT_EQ(Combo->CurrentItem, Options[1]);
  ASSERT_EQ(Reports.Num(), 1);
  EXPECT_EQ(Reports[0].Item, Options[1]);
  EXPECT_EQ(Reports[0].Info, ESelectInfo::OnMouseClick);

  ChooseRow(1);
  EXPECT_EQ(Reports.Num(), 1) << "the same option again is no change";
  EXPECT_FALSE(Combo->GetComboBox()->IsOpen());
}

TEST_F(SARTextComboBoxTest, EveryRowIsOneSizeAndShowsTheMappedTextWhenAProviderIsBound)
{
  Build(&Options, FOnGetItemText::CreateLambda([](TSharedPtr<FString> Item) { return FString(u"[") + *Item + FString(u"]"); }));
  Driver.Click(*Combo);
  Driver.Tick();
  const auto& Rows = Combo->GetComboBox()->GetRows();
  ASSERT_EQ(Rows.Num(), 3);
  for (int32 Index = 0; Index < Rows.Num(); ++Index)
  {
    SCOPED_TRACE(Index);
    EXPECT_EQ(Driver.GetRect(*Rows[Index]).GetSize(), FVector2D(150.0f, 22.0f));
  }
  EXPECT_TRUE(Driver.FindWidgetByText(u"[VR视频]").IsValid());
  ChooseRow(0);
  // The provider's brackets appear in the closed box too, not only in the rows.
  EXPECT_EQ(ShownText(), FString(u"[普通视频]"));
}

TEST_F(SARTextComboBoxTest, SelectingFromCodeComparesByPointerAndPassesANullItemOn)
{
  Build(&Options);
  Combo->SetSelectedItem(Options[0]);
  ASSERT_EQ(Reports.Num(), 1);
  EXPECT_EQ(Reports[0].Info, ESelectInfo::Direct);

  Combo->SetSelectedItem(Options[0]);
  EXPECT_EQ(Reports.Num(), 1) << "the very option that is selected reports nothing";

  // A separate string with equal text, which a comparison by content would take for no change.
  const TSharedPtr<FString> EqualText = MakeShared<FString>(*Options[0]);
  Combo->SetSelectedItem(EqualText);
  ASSERT_EQ(Reports.Num(), 2) << "another string of the same text is a change";
  EXPECT_EQ(Combo->CurrentItem, EqualText);

  Combo->SetSelectedItem(nullptr);
  ASSERT_EQ(Reports.Num(), 3);
  EXPECT_FALSE(Reports[2].Item.IsValid());
  EXPECT_EQ(Combo->CurrentItem, EqualText) << "a null choice leaves the kept one";
  EXPECT_EQ(ShownText(), FString()) << "the closed box shows the inner selection";

  Combo->SetSelectedItem(Options[2]);
  Combo->ClearSelection();
  // Three reports so far, one for Options[2] and one for the clearing make five. The last carries
  // a null item, yet the kept choice stays.
  ASSERT_EQ(Reports.Num(), 5);
  EXPECT_FALSE(Reports[4].Item.IsValid());
  EXPECT_EQ(Combo->CurrentItem, Options[2]);
}

// A null source is accepted: the click produces no rows and no report.
TEST_F(SARTextComboBoxTest, WithoutOptionsTheListIsEmpty)
{
  Build(nullptr);
  Driver.Click(*Combo);
  Driver.Tick();
  EXPECT_EQ(Combo->GetComboBox()->GetRows().Num(), 0);
  EXPECT_EQ(Reports.Num(), 0);
}
}  // namespace

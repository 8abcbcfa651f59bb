// SEditableTextBox through the driver: edits commit on Enter and on focus loss, once each.
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// Records what an editable box reports: Changes gets the text after an edit, Commits the text with
// the reason for the commit. The button below the box gives a test somewhere else to click, so
// that focus can move away.
class SEditableTextBoxTest : public ::testing::Test
{
protected:
  FSlateTestDriver Driver{FVector2D(400.0f, 300.0f)};
  TArray<TPair<FString, ETextCommit::Type>> Commits;
  TArray<FString> Changes;
  TSharedPtr<SEditableTextBox> Box;
  TSharedPtr<SButton> Other;

  // Takes an attribute rather than a plain text so that one helper serves both a constant text,
  // which the box may replace, and a bound one, which its getter keeps deciding.
  void Mount(const TAttribute<FText>& Text)
  {
    Driver.SetContent(SNew(SVerticalBox) +
                      SVerticalBox::Slot().AutoHeight()[SAssignNew(Box, SEditableTextBox)
                                                            .Text(Text)
                                                            .MinDesiredWidth(246.0f)
                                                            .OnTextChanged_Lambda([this](const FText& T) { Changes.Add(T.ToString()); })
                                                            .OnTextCommitted_Lambda([this](const FText& T, ETextCommit::Type C) {
                                                              Commits.Add(TPair<FString, ETextCommit::Type>(T.ToString(), C));
                                                            })] +
                      SVerticalBox::Slot().AutoHeight()[SAssignNew(Other, SButton).Text(u"other")]);
    Driver.Tick();
  }
};

TEST_F(SEditableTextBoxTest, EnterCommitsTheEditAndGivesUpFocus)
{
  Mount(FText::FromString(u"D:/shots"));
  EXPECT_GE(Driver.GetRect(*Box).GetSize().X, 246.0f);
  Driver.Click(*Box);
  EXPECT_TRUE(Box->HasKeyboardFocus());
  // The click leaves the caret at the end, so this removes the final "s": "D:/shots" becomes
  // "D:/shot", and typing "z/新" gives "D:/shotz/新".
  Driver.PressKey(EKeys::BackSpace);
  Driver.TypeText(u"z/新");
  EXPECT_EQ(Box->GetText().ToString(), FString(u"D:/shotz/新"));
  // Looks at the last report alone, so the test does not depend on how many changes the typing is
  // split into.
  EXPECT_EQ(Changes.Last(), FString(u"D:/shotz/新"));
  Driver.PressKey(EKeys::Enter);

  ASSERT_EQ(Commits.Num(), 1) << "the focus loss after Enter commits nothing more";
  EXPECT_EQ(Commits[0].Key, FString(u"D:/shotz/新"));
  EXPECT_EQ(Commits[0].Value, ETextCommit::OnEnter);
  EXPECT_FALSE(Box->HasKeyboardFocus());
  EXPECT_EQ(Box->GetText().ToString(), FString(u"D:/shotz/新")) << "an unbound box keeps what was committed";
  Driver.Paint();
  EXPECT_EQ(Driver.FindPaintedText(u"D:/shotz/新").Num(), 1);
}

TEST_F(SEditableTextBoxTest, MovingFocusAwayCommitsAndABoundTextReturnsToItsGetter)
{
  // The getter captures Path by reference and nothing writes to it. The commit handler only
  // records, so once editing ends the box shows "C:/a" again.
  FString Path(u"C:/a");
  Mount(TAttribute<FText>::Create(TAttribute<FText>::FGetter::CreateLambda([&Path] { return FText::FromString(Path); })));
  Driver.Click(*Box);
  Driver.TypeText(u"b");
  Driver.Click(*Other);
  ASSERT_EQ(Commits.Num(), 1);
  EXPECT_EQ(Commits[0].Key, FString(u"C:/ab"));
  EXPECT_EQ(Commits[0].Value, ETextCommit::OnUserMovedFocus);
  EXPECT_EQ(Box->GetText().ToString(), FString(u"C:/a")) << "the owner did not take the edit";

  // Nothing is typed this time. Losing focus still commits, and the cause given to
  // ClearKeyboardFocus shows up as OnCleared instead of OnUserMovedFocus.
  Driver.Click(*Box);
  Driver.GetApplication().ClearKeyboardFocus(EFocusCause::Cleared);
  ASSERT_EQ(Commits.Num(), 2);
  EXPECT_EQ(Commits[1].Value, ETextCommit::OnCleared);
}

TEST_F(SEditableTextBoxTest, AReadOnlyBoxTakesNoFocusAndNoTyping)
{
  Mount(FText::FromString(u"fixed"));
  // Mount builds an editable box, so its reference is dropped and the whole content is replaced by
  // a read-only one.
  Box = nullptr;
  Driver.SetContent(SAssignNew(Box, SEditableTextBox).Text(u"fixed").IsReadOnly(true));
  Driver.Tick();
  Driver.Click(*Box);
  EXPECT_FALSE(Box->HasKeyboardFocus());
  // False means that nothing took the character: the click gave the box no focus, so typing has no
  // receiver.
  EXPECT_FALSE(Driver.TypeText(u"x"));
  EXPECT_EQ(Box->GetText().ToString(), FString(u"fixed"));
}
}  // namespace

// The dialog layer: timed shows that hide at their own time without an older timer hiding newer
// content, callbacks that run once (also one that shows the dialog again), Hide, and the clicks it
// swallows while visible.
#include "SDialogWidget.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// Lays the dialog over a plain button and moves a test clock to see when the dialog hides, what it
// calls and which clicks get past it. SetUp builds the overlay with the dialog hidden, and each
// test then shows content and advances the time. Count makes the callbacks, which raise a counter
// of the test and note the dialog's visibility at that moment. BeneathClicks and Game tell where a
// click ended up.
class SDialogWidgetTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The dialog's slot comes after the button's, so it lies on top and gets a click first while
    // it is visible.
    Driver.SetContent(SNew(SOverlay)
                      + SOverlay::Slot()[SAssignNew(Beneath, SButton).OnClicked_Lambda([this] {
                          ++BeneathClicks;
                          return FReply::Handled();
                        })]
                      + SOverlay::Slot()[SAssignNew(Dialog, SDialogWidget).Visibility(EVisibility::Hidden)]);
    Driver.Tick();
  }

  TSharedRef<SWidget> Content(const TCHAR* Text) { return SNew(STextBlock).Text(FText::FromString(Text)); }
  // Reads the first child of the content box, so a show must have come before.
  FString ShownContent() const { return FSlateTestDriver::GetWidgetText(*Dialog->GetContentBox()->GetChildren()->GetChildAt(0)); }
  FSimpleDelegate Count(int32& Counter)
  {
    // The counter is captured by reference: the test's local must live as long as the delegate can
    // still run.
    return FSimpleDelegate::CreateLambda([this, &Counter] {
      ++Counter;
      VisibilityAtCallback = Dialog->GetVisibility();
    });
  }

  FSlateTestDriver Driver{FVector2D(400.0f, 300.0f)};
  TSharedRef<FGameInputRecorder> Game = Driver.RecordGameInput();
  TSharedPtr<SButton> Beneath;
  TSharedPtr<SDialogWidget> Dialog;
  int32 BeneathClicks = 0;
  // Starts as Visible so that a later Hidden proves the callback ran and saw the dialog already
  // hidden.
  EVisibility VisibilityAtCallback = EVisibility::Visible;
};

TEST_F(SDialogWidgetTest, ATimedShowHidesOnTheFirstTickAfterItsTimeAndKeepsItsContent)
{
  int32 Calls = 0;
  Dialog->ShowContentWithCallback(Content(u"notice"), 1.0f, Count(Calls));
  EXPECT_EQ(Dialog->GetVisibility(), EVisibility::Visible);
  Driver.AdvanceTime(0.99);
  EXPECT_EQ(Dialog->GetVisibility(), EVisibility::Visible);
  // 0.99 + 0.02 = 1.01 s, just past the show's one second.
  Driver.AdvanceTime(0.02);
  EXPECT_EQ(Dialog->GetVisibility(), EVisibility::Hidden);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(VisibilityAtCallback, EVisibility::Hidden) << "the callback sees the dialog hidden";
  EXPECT_FALSE(Dialog->HideCallback.IsBound());
  EXPECT_EQ(ShownContent(), FString(u"notice"));
}

TEST_F(SDialogWidgetTest, ALaterShowIsNotHiddenByTheEarlierTimerAndItsCallbackRunsOnceAtItsOwnTime)
{
  int32 First = 0;
  int32 Second = 0;
  Dialog->ShowContentWithCallback(Content(u"first"), 1.0f, Count(First));
  Driver.AdvanceTime(0.5);
  // Shown at 0.5 s for 1.5 s, so it is due at 2.0 s, while the first show's timer was due at 1.0
  // s.
  Dialog->ShowContentWithCallback(Content(u"second"), 1.5f, Count(Second));

  Driver.AdvanceTime(0.6);  // past the first show's second
  EXPECT_EQ(Dialog->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(ShownContent(), FString(u"second"));
  EXPECT_EQ(Second, 0);

  // The clock now stands at 0.5 + 0.6 + 0.95 = 2.05 s, which is 1.55 s into the second show.
  Driver.AdvanceTime(0.95);  // past the second show's 1.5 s
  EXPECT_EQ(Dialog->GetVisibility(), EVisibility::Hidden);
  EXPECT_EQ(Second, 1);
  EXPECT_EQ(First, 0) << "the second show replaced the first callback";
  Driver.AdvanceTime(3.0);
  EXPECT_EQ(Second, 1);

  // An untimed show (the export's progress) is not hidden by a pending timer either.
  Dialog->ShowContentFor(Content(u"timed"), 1.0f);
  Driver.AdvanceTime(0.2);
  Dialog->ShowContent(Content(u"progress"));
  // 2.2 s after the timed show, well past its one second; the untimed content must still be there.
  Driver.AdvanceTime(2.0);
  EXPECT_EQ(Dialog->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(ShownContent(), FString(u"progress"));
}

TEST_F(SDialogWidgetTest, ACallbackThatShowsNewContentKeepsItsNewCallback)
{
  int32 Follow = 0;
  // The callback shows the dialog again while the hide that runs it is still in progress. The old
  // callback therefore has to be cleared before it is called; clearing it afterwards would throw
  // away the one bound here.
  Dialog->ShowContentWithCallback(Content(u"saved"), 1.0f, FSimpleDelegate::CreateLambda([this, &Follow] {
                                    Dialog->ShowContentWithCallback(Content(u"next"), 1.0f, Count(Follow));
                                  }));
  Driver.AdvanceTime(1.1);
  EXPECT_EQ(Dialog->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(ShownContent(), FString(u"next"));
  EXPECT_TRUE(Dialog->HideCallback.IsBound());
  // The second show began during the previous advance, so its own second ends within this one.
  Driver.AdvanceTime(1.1);
  EXPECT_EQ(Follow, 1);
  EXPECT_EQ(Dialog->GetVisibility(), EVisibility::Hidden);
}

TEST_F(SDialogWidgetTest, HideRunsACallbackOnceCancelsTheTimerAndSkipsADeadTarget)
{
  int32 Calls = 0;
  Dialog->ShowContentWithCallback(Content(u"a"), 1.0f, Count(Calls));
  Dialog->Hide();
  // The first Hide used up the callback, so this one finds none and Calls stays at 1.
  Dialog->Hide();
  EXPECT_EQ(Calls, 1);
  Dialog->ShowContent(Content(u"question"));
  Driver.AdvanceTime(2.0);
  EXPECT_EQ(Dialog->GetVisibility(), EVisibility::Visible) << "the cancelled timer never fires";

  struct FTarget
  {
    // Points at the test's counter, not at a member, so the count can be read after the target is
    // gone.
    int32* Counter;
    void Fire() { ++*Counter; }
  };
  TSharedPtr<FTarget> Gone = MakeShared<FTarget>(FTarget{&Calls});
  Dialog->ShowContentWithCallback(Content(u"b"), 5.0f, FSimpleDelegate::CreateSP(Gone.ToSharedRef(), &FTarget::Fire));
  // Drops the last strong reference. CreateSP holds its object weakly, so the delegate is still
  // stored in the dialog but has nothing left to call.
  Gone.Reset();
  Dialog->Hide();
  EXPECT_EQ(Calls, 1) << "a callback bound to a destroyed object does not run";
  EXPECT_EQ(Dialog->GetVisibility(), EVisibility::Hidden);
  EXPECT_FALSE(Dialog->HideCallback.IsBound());
}

TEST_F(SDialogWidgetTest, WhileVisibleItSwallowsClicksAndAReplacedContentIsReleased)
{
  TWeakPtr<SWidget> FirstContent;
  {
    // The inner scope ends this reference, which leaves the dialog as the content's owner;
    // otherwise the weak pointer below would stay valid after the replacement.
    const TSharedRef<SWidget> First = Content(u"first");
    FirstContent = First;
    Dialog->ShowContent(First);
  }
  Driver.Tick();
  EXPECT_TRUE(Driver.ClickAt(FVector2D(20.0f, 20.0f)));
  // The corner click above tests the area around the content, this one the content itself.
  EXPECT_TRUE(Driver.Click(*Dialog->GetContentBox()));
  EXPECT_EQ(BeneathClicks, 0);
  EXPECT_EQ(Game->Count(FGameInputRecorder::EKind::MouseButtonDown), 0);

  Dialog->ShowContent(Content(u"second"));
  EXPECT_FALSE(FirstContent.IsValid());

  Dialog->Hide();
  Driver.Tick();
  Driver.ClickAt(FVector2D(20.0f, 20.0f));
  EXPECT_EQ(BeneathClicks, 1) << "a hidden dialog lets clicks through";
}

TEST_F(SDialogWidgetTest, ATimerOfADestroyedDialogDoesNothing)
{
  int32 Calls = 0;
  Dialog->ShowContentWithCallback(Content(u"a"), 1.0f, Count(Calls));
  // Replacing the window's content and resetting Dialog drop both references the test knows of.
  // With either left, the dialog would live on and its timer would run the callback.
  Driver.SetContent(SNew(SSpacer));
  Dialog.Reset();
  Driver.AdvanceTime(2.0);
  EXPECT_EQ(Calls, 0);
}
}  // namespace

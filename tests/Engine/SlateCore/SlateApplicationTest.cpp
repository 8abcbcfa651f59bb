// Input routing through the application: hit-testing along the arranged tree, bubbling, mouse
// capture, hover, focus and keys, menus, tool tips, windows, and the game's share of the input.
#include "SlateProbe.h"
#include "SlateTestDriver.h"
#include "SlateTestPrinters.h"

#include <gtest/gtest.h>

namespace
{
using EKind = FGameInputRecorder::EKind;

// Gives the tests an 800 by 600 window and two places to look. Log collects the events of the
// probes that are handed it, as "Name:Event" in the order they happen, and Game records the input
// that went on to the game.
class SlateApplicationTest : public ::testing::Test
{
protected:
  FSlateTestDriver Driver{FVector2D(800.0f, 600.0f)};
  // Initialised from Driver, so it must stay declared after it.
  TSharedRef<FGameInputRecorder> Game = Driver.RecordGameInput();
  TArray<FString> Log;
};

TEST_F(SlateApplicationTest, AButtonUnderAFullSizeImageGetsNoClickUntilTheImageIsHidden)
{
  // Static, since the image is given its address. The same brush would do for any image here,
  // because the test is about being hit and not about what is drawn.
  static const FSlateBrush Cover;
  int32 Clicks = 0;
  TSharedPtr<SImage> Image;
  TSharedPtr<SButton> Button;
  Driver.SetContent(SNew(SOverlay) +
                    SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)[SAssignNew(Button, SButton).OnClicked_Lambda([&Clicks] {
                      ++Clicks;
                      return FReply::Handled();
                    })[SNew(SProbe).Size(FVector2D(100.0f, 40.0f))]] +
                    SOverlay::Slot()[SAssignNew(Image, SImage).Image(&Cover)]);
  // The overlay fills the window and centres the button, so its centre is half of 800 by 600.
  // Having the position confirmed first means a missed click cannot be blamed on layout.
  const FVector2D ButtonCentre = Driver.GetRect(*Button).GetCenter();
  EXPECT_EQ(ButtonCentre, FVector2D(400.0f, 300.0f));

  // Hit-testing picks by position and visibility; whether a widget handles clicks plays no part.
  // The image is added last, lies on top and is found first.
  EXPECT_EQ(Driver.GetWidgetAt(ButtonCentre), Image);
  // The unhandled press bubbles from the image to its parents. The button is a sibling under the
  // same overlay and not a parent, so it is not asked.
  Driver.ClickAt(ButtonCentre);
  EXPECT_EQ(Clicks, 0);
  EXPECT_EQ(Game->Count(EKind::MouseButtonDown), 1) << "the image handles nothing, so the click goes on to the game";

  Image->SetVisibility(EVisibility::Hidden);
  EXPECT_TRUE(Driver.ClickAt(ButtonCentre));
  EXPECT_EQ(Clicks, 1);
  // The count is still the one from the first click: the button handled this one, so the game did
  // not see it.
  EXPECT_EQ(Game->Count(EKind::MouseButtonDown), 1);

  // A painted image that the pointer passes through lets the click reach the button too.
  Image->SetVisibility(EVisibility::HitTestInvisible);
  Driver.ClickAt(ButtonCentre);
  EXPECT_EQ(Clicks, 2);
}

TEST_F(SlateApplicationTest, EventsBubbleFromTheDeepestWidgetUpToTheFirstThatHandlesThem)
{
  TSharedPtr<SProbe> Outer;
  Driver.SetContent(SAssignNew(Outer, SProbe).Name(u"Outer").Log(&Log).HandlesMouse(true)
                        [SNew(SProbe).Name(u"Middle").Log(&Log)[SNew(SProbe).Name(u"Inner").Log(&Log)]]);
  // Moving there first gets the hover events out of the way, so after the reset the log holds
  // nothing but the press.
  Driver.MoveMouseTo(FVector2D(10.0f, 10.0f));
  Log.Reset();
  Driver.MouseDown(FVector2D(10.0f, 10.0f));

  // Inner and Middle log the press but leave it unhandled, so it climbs to Outer, which handles it
  // and keeps it from the game.
  ASSERT_EQ(Log.Num(), 3);
  EXPECT_EQ(Log[0], FString(u"Inner:Down"));
  EXPECT_EQ(Log[1], FString(u"Middle:Down"));
  EXPECT_EQ(Log[2], FString(u"Outer:Down"));
  EXPECT_EQ(Game->Count(EKind::MouseButtonDown), 0);
}

TEST_F(SlateApplicationTest, AClickNoWidgetHandlesReachesTheGameWhichKeepsThePointerUntilRelease)
{
  Driver.SetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)
                                         [SNew(SProbe).Name(u"Panel").Log(&Log).HandlesMouse(true).Size(FVector2D(100.0f, 100.0f))]);
  // Lands outside the 100 by 100 panel, so no widget handles the press. The driver still answers
  // true, because the game took it.
  EXPECT_TRUE(Driver.MouseDown(FVector2D(400.0f, 300.0f)));
  ASSERT_EQ(Game->Count(EKind::MouseButtonDown), 1);
  EXPECT_EQ(Game->GetEntries().Last().Key, EKeys::LeftMouseButton);
  EXPECT_EQ(Game->GetEntries().Last().Position, FVector2D(400.0f, 300.0f));
  EXPECT_TRUE(Driver.GetApplication().IsGameCapturingMouse());

  // Released over the panel: the game saw the press, so it gets the release, and the panel nothing.
  Driver.MoveMouseTo(FVector2D(50.0f, 50.0f));
  Driver.MouseUp(FVector2D(50.0f, 50.0f));
  EXPECT_EQ(Game->Count(EKind::MouseButtonUp), 1);
  EXPECT_EQ(Game->Count(EKind::MouseMove), 1);
  // Not even an Enter is logged when the pointer moves over the panel: the game owns the pointer
  // until the release.
  EXPECT_EQ(Log.Num(), 0);
  EXPECT_FALSE(Driver.GetApplication().IsGameCapturingMouse());

  // A click the panel handles never reaches the game.
  Driver.ClickAt(FVector2D(50.0f, 50.0f));
  // The counts are those of the earlier press and release, which shows that the game no longer
  // held the pointer.
  EXPECT_EQ(Game->Count(EKind::MouseButtonDown), 1);
  EXPECT_EQ(Game->Count(EKind::MouseButtonUp), 1);
}

TEST_F(SlateApplicationTest, HitTestVisibilityDecidesWhoSeesThePointer)
{
  // Below and Above fill the window in separate overlay slots, with Above on top, and both handle
  // the mouse. Child lies inside Above and handles nothing, so its event climbs to whatever parent
  // may still receive it.
  TSharedPtr<SProbe> Below;
  TSharedPtr<SProbe> Above;
  TSharedPtr<SProbe> AboveChild;
  Driver.SetContent(SNew(SOverlay) + SOverlay::Slot()[SAssignNew(Below, SProbe).Name(u"Below").Log(&Log).HandlesMouse(true)] +
                    SOverlay::Slot()[SAssignNew(Above, SProbe).Name(u"Above").Log(&Log).HandlesMouse(true)
                                         [SAssignNew(AboveChild, SProbe).Name(u"Child").Log(&Log)]]);
  const FVector2D Point(100.0f, 100.0f);
  // Pairs a visibility for Above with the presses it should lead to, joined by commas in the order
  // logged.
  struct FCase
  {
    EVisibility AboveVisibility;
    const TCHAR* Expected;
  };
  const FCase Cases[] = {
      {EVisibility::Visible, u"Child:Down,Above:Down"},
      // Itself not hit, its children still are; the event does not stop at it.
      {EVisibility::SelfHitTestInvisible, u"Child:Down"},
      {EVisibility::HitTestInvisible, u"Below:Down"},
      {EVisibility::Hidden, u"Below:Down"},
      {EVisibility::Collapsed, u"Below:Down"},
  };
  for (const FCase& Case : Cases)
  {
    // Both the visibility and the log are reset for each case, and every press gets its release,
    // so no case inherits a held button from the one before.
    Above->SetVisibility(Case.AboveVisibility);
    Log.Reset();
    Driver.MouseDown(Point);
    Driver.MouseUp(Point);
    FString Downs;
    for (const FString& Entry : Log)
    {
      // The log also receives releases and hover events, which differ with the visibility; the
      // test compares presses only.
      if (Entry.EndsWith(u":Down"))
      {
        // Adds the comma only when something is there already, so two presses give
        // "Child:Down,Above:Down" without a leading separator.
        Downs += (Downs.IsEmpty() ? u"" : u",") + Entry;
      }
    }
    // All cases share this one expectation, so the visibility is printed to tell which of them
    // failed.
    EXPECT_EQ(Downs, FString(Case.Expected)) << ToUtf8(Case.AboveVisibility.ToString());
  }
}

TEST_F(SlateApplicationTest, DisabledWidgetsAndTheirChildrenTakeNoInput)
{
  TSharedPtr<SProbe> Disabled;
  Driver.SetContent(SNew(SProbe).Name(u"Outer").Log(&Log).HandlesMouse(true)
                        [SAssignNew(Disabled, SProbe).Name(u"Disabled").Log(&Log).HandlesMouse(true).IsEnabled(false)
                             [SNew(SProbe).Name(u"Inner").Log(&Log).HandlesMouse(true)]]);
  Driver.MouseDown(FVector2D(5.0f, 5.0f));
  ASSERT_EQ(Log.Num(), 4);
  // Disabled and Inner are both set to handle the mouse. Had either received the press, it would
  // have stopped there, so Outer getting it proves that both were passed over, although Inner
  // itself was not disabled.
  EXPECT_EQ(Log.Last(), FString(u"Outer:Down"));
  EXPECT_EQ(Disabled->Count(u"Down"), 0);
}

TEST_F(SlateApplicationTest, TheCaptorGetsThePointerWhereverItIsUntilItReleasesIt)
{
  TSharedPtr<SProbe> Captor;
  TSharedPtr<SProbe> Elsewhere;
  // The two slots share the 800 units equally, so x = 100 lies in Captor and x = 700 in Elsewhere.
  Driver.SetContent(SNew(SHorizontalBox) + SHorizontalBox::Slot()[SAssignNew(Captor, SProbe).HandlesMouse(true).CapturesMouse(true)] +
                    SHorizontalBox::Slot()[SAssignNew(Elsewhere, SProbe).HandlesMouse(true)]);
  Driver.MouseDown(FVector2D(100.0f, 100.0f));
  EXPECT_TRUE(Captor->HasMouseCapture());
  Driver.MoveMouseTo(FVector2D(700.0f, 100.0f));
  // The move over the other half is still delivered to the captor, and Elsewhere sees none of it
  // even though it would handle it.
  EXPECT_EQ(Captor->MouseMoves, 1);
  EXPECT_EQ(Elsewhere->MouseMoves, 0);
  EXPECT_TRUE(Elsewhere->IsHovered()) << "hover follows the pointer during a capture";

  // The captor receives the release first and then loses the capture, which is why one Up and one
  // CaptureLost are both counted for it.
  Driver.MouseUp(FVector2D(700.0f, 100.0f));
  EXPECT_EQ(Captor->Count(u"Up"), 1);
  EXPECT_EQ(Elsewhere->Count(u"Up"), 0);
  EXPECT_EQ(Captor->Count(u"CaptureLost"), 1);
  EXPECT_FALSE(Captor->HasMouseCapture());

  // A captor that stops being shown loses the capture; the pointer goes where it points again.
  Driver.MouseDown(FVector2D(100.0f, 100.0f));
  // Collapsed while the button is still held. No tick follows: the next pointer event alone must
  // notice that the captor is not shown and drop the capture before it is routed.
  Captor->SetVisibility(EVisibility::Collapsed);
  Driver.MouseUp(FVector2D(700.0f, 100.0f));
  EXPECT_EQ(Captor->Count(u"CaptureLost"), 2);
  EXPECT_EQ(Elsewhere->Count(u"Up"), 1);
}

TEST_F(SlateApplicationTest, HoverEntersFromTheOutsideInAndLeavesFromTheInsideOut)
{
  TSharedPtr<SProbe> Inner;
  // Outer and Frame are siblings in two overlay slots, with Frame above and moved in by 10. Inner
  // is Frame's child. The pointer at (15, 15) is over both slots, but only the upper branch is
  // hovered.
  Driver.SetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)
                                         [SNew(SProbe).Name(u"Outer").Log(&Log).Size(FVector2D(200.0f, 200.0f))] +
                    SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)
                        [SNew(SBox).Padding(10.0f)[SNew(SProbe).Name(u"Frame").Log(&Log)[SAssignNew(Inner, SProbe).Name(u"Inner").Log(&Log)]]]);
  Driver.MoveMouseTo(FVector2D(15.0f, 15.0f));
  ASSERT_EQ(Log.Num(), 2);
  EXPECT_EQ(Log[0], FString(u"Frame:Enter"));
  EXPECT_EQ(Log[1], FString(u"Inner:Enter"));
  // Inner is the deepest widget under the pointer, so it is hovered itself and not merely through
  // a child.
  EXPECT_TRUE(Inner->IsDirectlyHovered());

  Log.Reset();
  // At (150, 150) the pointer has left Frame but is still within Outer's 200 by 200. Leaving the
  // old path is finished before the new one is entered.
  Driver.MoveMouseTo(FVector2D(150.0f, 150.0f));
  ASSERT_EQ(Log.Num(), 3);
  EXPECT_EQ(Log[0], FString(u"Inner:Leave"));
  EXPECT_EQ(Log[1], FString(u"Frame:Leave"));
  EXPECT_EQ(Log[2], FString(u"Outer:Enter"));
  EXPECT_FALSE(Inner->IsHovered());
}

TEST_F(SlateApplicationTest, AClickFocusesTheDeepestFocusableWidgetAndKeysBubbleFromIt)
{
  TSharedPtr<SProbe> Field;
  TSharedPtr<SProbe> Form;
  // The left half nests a focusable field in a form that handles keys. The right half handles the
  // mouse but takes no focus, which separates handling a click from receiving focus.
  Driver.SetContent(SNew(SHorizontalBox) +
                    SHorizontalBox::Slot()[SAssignNew(Form, SProbe).Name(u"Form").Log(&Log).HandlesKeys(true)
                                               [SAssignNew(Field, SProbe).Name(u"Field").Log(&Log).Focusable(true)]] +
                    SHorizontalBox::Slot()[SNew(SProbe).HandlesMouse(true)]);
  // Falls on both Form and Field; the inner one is focusable, so it gets the focus and Form merely
  // contains it.
  Driver.ClickAt(FVector2D(100.0f, 100.0f));
  EXPECT_TRUE(Field->HasKeyboardFocus());
  EXPECT_TRUE(Form->HasFocusedDescendants());
  EXPECT_EQ(Field->Count(u"FocusReceived"), 1);

  EXPECT_TRUE(Driver.PressKey(EKeys::Enter));
  EXPECT_EQ(Field->Count(u"KeyDown Enter"), 1);
  EXPECT_EQ(Form->Count(u"KeyDown Enter"), 1) << "the field did not handle it, so it bubbled to the form";
  // Unlike the key above, characters are kept by the field itself, including one outside ASCII.
  EXPECT_TRUE(Driver.TypeText(u"ab中"));
  EXPECT_EQ(Field->Typed, FString(u"ab中"));
  EXPECT_EQ(Game->Count(EKind::KeyDown), 0);

  // A click on what takes no focus clears it; the keys then go to the game.
  Driver.ClickAt(FVector2D(600.0f, 100.0f));
  EXPECT_FALSE(Field->HasKeyboardFocus());
  EXPECT_EQ(Field->Count(u"FocusLost"), 1);
  Driver.PressKey(EKeys::SpaceBar);
  EXPECT_EQ(Game->Count(EKind::KeyDown), 1);
  EXPECT_EQ(Game->GetEntries().Last().Key, EKeys::SpaceBar);

  // A focused widget that is hidden loses focus, and the keys go to the game.
  ASSERT_TRUE(Driver.Focus(Field.ToSharedRef()));
  // Hides the field while it has focus. Form handles keys, so Escape reaching the game shows that
  // the whole focus path was dropped and that the key did not bubble on from the hidden field.
  Field->SetVisibility(EVisibility::Hidden);
  Driver.PressKey(EKeys::Escape);
  EXPECT_FALSE(Field->HasKeyboardFocus());
  EXPECT_EQ(Game->GetEntries().Last().Key, EKeys::Escape);
  EXPECT_FALSE(Driver.Focus(Field.ToSharedRef())) << "a hidden widget cannot take focus";
}

TEST_F(SlateApplicationTest, TheWheelGoesToTheWidgetUnderThePointerAndOnToTheGame)
{
  TSharedPtr<SProbe> Probe;
  // A probe with no settings handles nothing, so the one wheel event is counted both by the widget
  // and by the game.
  Driver.SetContent(SAssignNew(Probe, SProbe));
  Driver.ScrollWheel(FVector2D(10.0f, 10.0f), 1.0f);
  EXPECT_EQ(Probe->Count(u"Wheel"), 1);
  EXPECT_EQ(Game->Count(EKind::MouseWheel), 1);
}

TEST_F(SlateApplicationTest, MenusLieOverTheWindowAndAClickOutsideClosesThem)
{
  TSharedPtr<SProbe> Anchor;
  Driver.SetContent(SAssignNew(Anchor, SProbe).Name(u"Window").Log(&Log).HandlesMouse(true));
  TSharedPtr<SProbe> List;
  // Built on its own and not placed in the window's content; pushing the menu is what shows it.
  SAssignNew(List, SProbe).Name(u"List").Log(&Log).HandlesMouse(true).Size(FVector2D(150.0f, 100.0f));
  int32 Dismissed = 0;
  // The anchor names the widget the menu belongs to, while the position is given separately. At
  // 700 a list 150 wide would end at 850, past the window's 800, so it is moved left to start at
  // 650.
  const TSharedRef<FPopupMenu> Menu = Driver.GetApplication().PushMenu(Anchor.ToSharedRef(), List.ToSharedRef(), FVector2D(700.0f, 50.0f));
  Menu->GetOnMenuDismissed().BindLambda([&Dismissed] { ++Dismissed; });

  // Kept inside the window: 700 + 150 would pass its right edge.
  EXPECT_EQ(Driver.GetRect(*List), FSlateRect(650.0f, 50.0f, 800.0f, 150.0f));
  EXPECT_TRUE(Driver.FindAll<SProbe>().Contains(List.ToSharedRef())) << "the driver finds what the menus show";

  // Inside the list's final rectangle of 650 to 800 by 50 to 150. The window's content lies under
  // the same point and handles clicks, so a count of 0 for it shows that the menu took the click.
  Driver.ClickAt(FVector2D(700.0f, 100.0f));
  EXPECT_EQ(List->Count(u"Down"), 1);
  EXPECT_EQ(Anchor->Count(u"Down"), 0);
  EXPECT_TRUE(Driver.GetApplication().AnyMenusVisible());

  // Left of the list and below it, so this counts as a click outside. The dismissal is reported
  // once.
  Driver.ClickAt(FVector2D(100.0f, 400.0f));
  EXPECT_FALSE(Driver.GetApplication().AnyMenusVisible());
  EXPECT_EQ(Dismissed, 1);
  EXPECT_EQ(Anchor->Count(u"Down"), 1) << "the click that closes the menus still reaches the window";
  EXPECT_FALSE(Driver.IsShown(*List));
}

// A tool tip that does nothing but count. It returns the same widget as its frame and as its
// content, so what is painted is exactly what the test gave it, and Opened and Closed tell how
// often it was shown and taken away.
class FTestToolTip : public IToolTip
{
public:
  explicit FTestToolTip(const TSharedRef<SWidget>& InContent) : Content(InContent) {}

  TSharedRef<SWidget> AsWidget() override { return Content; }
  TSharedRef<SWidget> GetContentWidget() override { return Content; }
  void SetContentWidget(const TSharedRef<SWidget>& InContent) override { Content = InContent; }
  bool IsEmpty() const override { return false; }
  bool IsInteractive() const override { return false; }
  void OnOpening() override { ++Opened; }
  void OnClosed() override { ++Closed; }

  TSharedRef<SWidget> Content;
  int32 Opened = 0;
  int32 Closed = 0;
};

TEST_F(SlateApplicationTest, AToolTipShowsWhileThePointerRestsOnItsWidget)
{
  static const FSlateBrush TipBrush;
  TSharedPtr<SProbe> Tile;
  Driver.SetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[SAssignNew(Tile, SProbe).Size(FVector2D(90.0f, 90.0f))]);
  // The tip is made much larger than its 90 by 90 tile, so the painted size of 300 by 300 can come
  // from nothing but the tip.
  const TSharedRef<FTestToolTip> ToolTip =
      MakeShared<FTestToolTip>(SNew(SBox).WidthOverride(300.0f).HeightOverride(300.0f)[SNew(SImage).Image(&TipBrush)]);
  Tile->SetToolTip(ToolTip);

  // The tip is absent after 0.1 s of rest and present after 0.2 s, so the delay lies between the
  // two. Lengthening it beyond 0.2 s would fail the assertion on the active tool tip.
  Driver.MoveMouseTo(FVector2D(45.0f, 45.0f));
  Driver.Tick(0.1f);
  EXPECT_FALSE(Driver.GetApplication().GetActiveToolTip().IsValid());
  Driver.Tick(0.1f);
  ASSERT_EQ(Driver.GetApplication().GetActiveToolTip(), TSharedPtr<IToolTip>(ToolTip));
  EXPECT_EQ(ToolTip->Opened, 1);
  // Painted elements are found by the brush's address, and TipBrush is used nowhere else, so one
  // match means that the tip was drawn once.
  const TArray<const FSlateDrawElement*> Painted = Driver.FindPaintedBrush(&TipBrush);
  ASSERT_EQ(Painted.Num(), 1);
  EXPECT_EQ(Painted[0]->GetSize(), FVector2D(300.0f, 300.0f));

  // Leaves the tile, so the tip is closed within the next tick and its brush is no longer painted.
  Driver.MoveMouseTo(FVector2D(400.0f, 400.0f));
  Driver.Tick(0.1f);
  EXPECT_FALSE(Driver.GetApplication().GetActiveToolTip().IsValid());
  EXPECT_EQ(ToolTip->Closed, 1);
  EXPECT_EQ(Driver.FindPaintedBrush(&TipBrush).Num(), 0);
}

TEST_F(SlateApplicationTest, AddedWindowsLieOverTheMainWindowAndGoAwayWhenDestroyed)
{
  TSharedPtr<SProbe> MainContent;
  Driver.SetContent(SAssignNew(MainContent, SProbe).HandlesMouse(true));
  // The title is set on the driver's own window, which exists before any window is added.
  Driver.GetWindow()->SetTitle(FText::FromString(FString(u"Lumarelle")));
  EXPECT_TRUE(Driver.GetWindow()->GetTitle().EqualTo(FText::FromString(FString(u"Lumarelle"))));

  TSharedPtr<SProbe> PickerContent;
  // The content fills the whole client size from the given position: 100 + 460 = 560 and 50 + 458
  // = 508. A border or title bar taken out of that area would make the rectangle checked below
  // smaller.
  const TSharedRef<SWindow> Picker = SNew(SWindow).Title(u"编辑").ClientSize(FVector2D(460.0f, 458.0f)).ScreenPosition(FVector2D(100.0f, 50.0f))
                                         [SAssignNew(PickerContent, SProbe).HandlesMouse(true)];
  Driver.GetApplication().AddWindow(Picker);
  EXPECT_EQ(Driver.GetApplication().GetActiveTopLevelWindow(), TSharedPtr<SWindow>(Picker));
  EXPECT_EQ(Driver.GetRect(*PickerContent), FSlateRect(100.0f, 50.0f, 560.0f, 508.0f));

  // The point lies in both windows and both contents handle the mouse, so the counts tell which
  // window is on top.
  Driver.ClickAt(FVector2D(200.0f, 200.0f));
  EXPECT_EQ(PickerContent->Count(u"Down"), 1);
  EXPECT_EQ(MainContent->Count(u"Down"), 0);

  // No tick comes between the request and the click, so the window must be out of the way by the
  // next input. The same point then reaches the main window, the one top-level window left.
  Picker->RequestDestroyWindow();
  Driver.ClickAt(FVector2D(200.0f, 200.0f));
  EXPECT_EQ(MainContent->Count(u"Down"), 1);
  EXPECT_EQ(Driver.GetApplication().GetTopLevelWindows().Num(), 1);
}
}  // namespace

// Input routing. Pointer events go to the deepest widget under the pointer (or to the widget that
// captured the mouse) and bubble up until one is handled; key and character events do the same from
// the focused widget. What no widget handles goes on to the game. A press that went to the game
// keeps the pointer with the game until the last button is released, so the game sees every
// release of what it saw pressed.
#include "Application/SlateApplication.h"

#include "Widgets/SWidget.h"
#include "Widgets/SWindow.h"

// Delivers one event to the widgets of Path, which is stored outermost first, by calling Handler
// from the last entry back to the first. The reply that ends the walk is applied by ProcessReply
// before it is returned, so callers see capture and focus already changed. A reply that does not
// handle the event is discarded together with any capture or focus request in it. An empty path
// gives an unhandled reply.
template <typename HandlerType>
FReply FSlateApplication::RouteAlongPath(const FWidgetPath& Path, bool bPointerPath, HandlerType&& Handler)
{
  // Being disabled is inherited, so it is worked out from the outermost widget inward before the
  // walk goes the other way. For a path of window (enabled), panel (disabled), button (enabled)
  // the array is true, false, false, and only the window can get the event.
  TArray<bool> Enabled;
  bool bEnabledSoFar = true;
  for (const FArrangedWidget& Entry : Path.Widgets)
  {
    bEnabledSoFar = bEnabledSoFar && Entry.Widget->IsEnabled();
    Enabled.Add(bEnabledSoFar);
  }
  for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
  {
    // A skipped widget does not stop the event; the walk goes on to its ancestors.
    const FArrangedWidget& Entry = Path.Widgets[Index];
    // A disabled widget (or one inside a disabled widget) takes no input.
    if (!Enabled[Index] || (bPointerPath && !Entry.Widget->GetVisibility().IsHitTestVisible()))
    {
      continue;
    }
    const FReply Reply = Handler(*Entry.Widget, Entry.Geometry);
    if (Reply.IsEventHandled())
    {
      ProcessReply(Path, Reply);
      return Reply;
    }
  }
  return FReply::Unhandled();
}

// Capture and focus are independent, so one reply can change both, capture first. Within each pair
// a request to set wins over a request to release. The path is not used.
void FSlateApplication::ProcessReply(const FWidgetPath&, const FReply& Reply)
{
  if (Reply.GetMouseCaptor().IsValid())
  {
    SetMouseCaptor(Reply.GetMouseCaptor());
  }
  else if (Reply.ShouldReleaseMouse())
  {
    ReleaseMouseCapture();
  }
  if (Reply.GetUserFocusRecepient().IsValid())
  {
    SetKeyboardFocus(Reply.GetUserFocusRecepient(), Reply.GetFocusCause());
  }
  else if (Reply.ShouldReleaseUserFocus())
  {
    ClearKeyboardFocus(Reply.GetFocusCause());
  }
}

// Finds the captor's current path for CaptorOrHitPath. The result is empty when the captor is gone
// or not shown, and in both cases the capture ends here, so later events are routed by position
// again.
FWidgetPath FSlateApplication::PathToCaptor()
{
  const TSharedPtr<SWidget> Captor = MouseCaptor.Pin();
  if (!Captor.IsValid())
  {
    MouseCaptor.Reset();
    return FWidgetPath();
  }
  FWidgetPath Path = FindPathToWidget(*Captor);
  if (!Path.IsValid())
  {
    // A captor that is no longer shown cannot be given the pointer's events.
    ReleaseMouseCapture();
  }
  return Path;
}

// The counterpart of PathToCaptor for key and character events. An empty path makes RouteAlongPath
// return an unhandled reply, which is what lets the event reach the game.
FWidgetPath FSlateApplication::PathToFocus()
{
  const TSharedPtr<SWidget> Focused = FocusedWidget.Pin();
  if (!Focused.IsValid())
  {
    FocusedWidget.Reset();
    return FWidgetPath();
  }
  FWidgetPath Path = FindPathToWidget(*Focused);
  if (!Path.IsValid())
  {
    // A focused widget that is no longer shown loses focus; the keys go on to the game.
    ClearKeyboardFocus(EFocusCause::Cleared);
  }
  return Path;
}

// Runs after a press whose reply said nothing about focus. The deepest enabled widget on the path
// that supports keyboard focus gets it, so clicking a plain label inside a focusable panel focuses
// the panel. If there is none, the press takes focus away from whatever had it.
void FSlateApplication::MoveFocusOnClick(const FWidgetPath& Path)
{
  for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
  {
    const TSharedRef<SWidget>& Widget = Path.Widgets[Index].Widget;
    if (Widget->SupportsKeyboardFocus() && Widget->IsEnabled())
    {
      SetKeyboardFocus(Widget, EFocusCause::Mouse);
      return;
    }
  }
  ClearKeyboardFocus(EFocusCause::Mouse);
}

// Compares the old and new hover paths by widget identity and notifies only the differences.
// Moving from window, panel, A to window, panel, B sends a leave to A and an enter to B, while the
// window and the panel hear nothing. The strong references in NewHover keep the new widgets alive
// while the handlers run.
void FSlateApplication::UpdateHover(const FWidgetPath& NewPath, const FPointerEvent& MouseEvent)
{
  TArray<TSharedRef<SWidget>> NewHover;
  // Parallel to NewHover: both are filled under the same condition, so one index serves both.
  TArray<FGeometry> NewGeometries;
  for (const FArrangedWidget& Entry : NewPath.Widgets)
  {
    if (Entry.Widget->GetVisibility().IsHitTestVisible())
    {
      NewHover.Add(Entry.Widget);
      NewGeometries.Add(Entry.Geometry);
    }
  }
  // The old path is copied and HoverPath replaced before any handler runs, so a handler that asks
  // for the hovered widget is answered from the new path.
  const TArray<TWeakPtr<SWidget>> OldHover = HoverPath;
  HoverPath.Reset();
  for (const TSharedRef<SWidget>& Widget : NewHover)
  {
    HoverPath.Add(Widget);
  }

  // Leave from the deepest widget up, then enter from the outermost down.
  for (int32 Index = OldHover.Num() - 1; Index >= 0; --Index)
  {
    const TSharedPtr<SWidget> Old = OldHover[Index].Pin();
    // A widget destroyed since the last update no longer pins and gets no leave event.
    if (Old.IsValid() && !NewHover.ContainsByPredicate([&Old](const TSharedRef<SWidget>& New) { return New.Get() == Old.Get(); }))
    {
      Old->bIsHovered = false;
      Old->OnMouseLeave(MouseEvent);
    }
  }
  for (int32 Index = 0; Index < NewHover.Num(); ++Index)
  {
    const TSharedRef<SWidget>& New = NewHover[Index];
    if (!OldHover.ContainsByPredicate([&New](const TWeakPtr<SWidget>& Old) { return Old.HasSameObject(New.Get()); }))
    {
      New->bIsHovered = true;
      New->OnMouseEnter(NewGeometries[Index], MouseEvent);
    }
  }
  UpdateToolTip();
}

// Must be called before NoteCursorAt stores the new position, because CursorPos serves here as the
// previous one. With the cursor known at (100, 50), a move to (110, 45) gives a delta of (10, -5).
// Before any position is known, the event's own position stands in, so the first delta is zero.
FPointerEvent FSlateApplication::MakePointerEvent(const FVector2D& Position, const FKey& EffectingButton, float WheelDelta) const
{
  return FPointerEvent(Position, bCursorKnown ? CursorPos : Position, PressedMouseButtons, EffectingButton, WheelDelta, GetModifierKeys());
}

bool FSlateApplication::OnMouseDown(const FKey& Button, const FVector2D& InCursorPos)
{
  // Added before the event is made, so the press event lists its own button as held.
  PressedMouseButtons.Add(Button);
  return ProcessMouseButtonDownEvent(MakePointerEvent(InCursorPos, Button, 0.0f));
}

bool FSlateApplication::OnMouseUp(const FKey& Button, const FVector2D& InCursorPos)
{
  // Removed before the event is made and routed: ProcessMouseButtonUpEvent tests this set for
  // emptiness to see whether the last button went up.
  PressedMouseButtons.Remove(Button);
  return ProcessMouseButtonUpEvent(MakePointerEvent(InCursorPos, Button, 0.0f));
}

bool FSlateApplication::OnMouseMove(const FVector2D& InCursorPos)
{
  return ProcessMouseMoveEvent(MakePointerEvent(InCursorPos, EKeys::Invalid, 0.0f));
}

bool FSlateApplication::OnMouseWheel(float Delta, const FVector2D& InCursorPos)
{
  return ProcessMouseWheelOrGestureEvent(MakePointerEvent(InCursorPos, EKeys::Invalid, Delta));
}

bool FSlateApplication::OnKeyDown(const FKey& Key, uint32 CharacterCode, bool bIsRepeat)
{
  if (Key.IsModifierKey())
  {
    // Recorded before GetModifierKeys is called for the event, so that call sees the set with this
    // key in it; OnKeyUp likewise removes the key first.
    PressedModifierKeys.Add(Key);
  }
  return ProcessKeyDownEvent(FKeyEvent(Key, GetModifierKeys(), 0, bIsRepeat, CharacterCode, 0));
}

bool FSlateApplication::OnKeyUp(const FKey& Key, uint32 CharacterCode, bool bIsRepeat)
{
  if (Key.IsModifierKey())
  {
    PressedModifierKeys.Remove(Key);
  }
  return ProcessKeyUpEvent(FKeyEvent(Key, GetModifierKeys(), 0, bIsRepeat, CharacterCode, 0));
}

bool FSlateApplication::OnKeyChar(TCHAR Character, bool bIsRepeat)
{
  return ProcessKeyCharEvent(FCharacterEvent(Character, GetModifierKeys(), 0, bIsRepeat));
}

void FSlateApplication::NoteCursorAt(const FVector2D& Position)
{
  CursorPos = Position;
  bCursorKnown = true;
}

// HitPath is also the fallback when a captor exists but can't be found any more, so the event that
// discovers this is still delivered by position.
FWidgetPath FSlateApplication::CaptorOrHitPath(const FWidgetPath& HitPath)
{
  FWidgetPath Path = HasAnyMouseCaptor() ? PathToCaptor() : FWidgetPath();
  return Path.IsValid() ? Path : HitPath;
}

// Adapts a member function of SWidget to the callable that RouteAlongPath expects. The lambda
// holds the event by reference, which is enough because routing finishes before this returns.
template <typename EventType>
FReply FSlateApplication::RouteToWidgets(const FWidgetPath& Path, bool bPointerPath, const EventType& Event,
                                         FReply (SWidget::*WidgetHandler)(const FGeometry&, const EventType&))
{
  return RouteAlongPath(Path, bPointerPath, [&Event, WidgetHandler](SWidget& Widget, const FGeometry& Geometry) {
    return (Widget.*WidgetHandler)(Geometry, Event);
  });
}

// Pins the weakly held handler for the length of the call, so it can't be destroyed while it
// handles the event.
template <typename EventType>
bool FSlateApplication::PassToGame(const EventType& Event, bool (IGameInputHandler::*GameHandler)(const EventType&))
{
  const TSharedPtr<IGameInputHandler> Game = GameInputHandler.Pin();
  return Game.IsValid() && ((*Game).*GameHandler)(Event);
}

// The order matters: the tool tip closes even for presses the game has captured, sizes are
// computed before menus and widgets are tested against the position, and menus close before the
// hit test. A press outside the menus therefore closes them and still goes to the widget that was
// beneath.
bool FSlateApplication::ProcessMouseButtonDownEvent(const FPointerEvent& MouseEvent)
{
  const FVector2D Position = MouseEvent.GetScreenSpacePosition();
  NoteCursorAt(Position);
  CloseToolTip();
  bToolTipSuppressed = true;
  if (bGameHasMouseCapture)
  {
    return PassToGame(MouseEvent, &IGameInputHandler::OnMouseButtonDown);
  }

  PrepassAll();
  if (Menus.Num() > 0)
  {
    // Being inside one open menu is enough to keep them all, so a click in a submenu leaves its
    // parent menu open.
    const bool bInsideMenu = Menus.ContainsByPredicate([this, &Position](const TSharedRef<FPopupMenu>& Menu) {
      FGeometry MenuGeometry;
      return GetMenuGeometry(*Menu, MenuGeometry) && MenuGeometry.IsUnderLocation(Position);
    });
    if (!bInsideMenu)
    {
      DismissAllMenus();
    }
  }

  const FWidgetPath HitPath = LocateWidgetAt(Position);
  UpdateHover(HitPath, MouseEvent);
  const FReply Reply = RouteToWidgets(CaptorOrHitPath(HitPath), true, MouseEvent, &SWidget::OnMouseButtonDown);
  // Focus follows HitPath and not the captor's path, and it moves whether or not a widget handled
  // the press. A reply that sets or releases focus itself has already been applied and is left
  // alone.
  if (!Reply.GetUserFocusRecepient().IsValid() && !Reply.ShouldReleaseUserFocus())
  {
    MoveFocusOnClick(HitPath);
  }
  if (Reply.IsEventHandled())
  {
    return true;
  }
  // The game keeps the pointer until the last button is released.
  bGameHasMouseCapture = GameInputHandler.IsValid();
  // The capture is set before the call and does not depend on the answer: a game that returns
  // false still receives the following moves and releases.
  return PassToGame(MouseEvent, &IGameInputHandler::OnMouseButtonDown);
}

bool FSlateApplication::ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent)
{
  const FVector2D Position = MouseEvent.GetScreenSpacePosition();
  NoteCursorAt(Position);
  if (bGameHasMouseCapture)
  {
    // With two buttons held, releasing the first leaves one in the set and the capture stays;
    // releasing the second ends it. That last release still goes to the game below.
    if (PressedMouseButtons.Num() == 0)
    {
      bGameHasMouseCapture = false;
    }
    return PassToGame(MouseEvent, &IGameInputHandler::OnMouseButtonUp);
  }

  PrepassAll();
  // The game is called only if no widget handled the release, since || stops at the first true.
  return RouteToWidgets(CaptorOrHitPath(LocateWidgetAt(Position)), true, MouseEvent, &SWidget::OnMouseButtonUp).IsEventHandled() ||
         PassToGame(MouseEvent, &IGameInputHandler::OnMouseButtonUp);
}

bool FSlateApplication::ProcessMouseMoveEvent(const FPointerEvent& MouseEvent)
{
  const FVector2D Position = MouseEvent.GetScreenSpacePosition();
  NoteCursorAt(Position);
  if (bGameHasMouseCapture)
  {
    return PassToGame(MouseEvent, &IGameInputHandler::OnMouseMove);
  }

  PrepassAll();
  const FWidgetPath HitPath = LocateWidgetAt(Position);
  // Hover follows the real position even while a widget has captured the mouse; only the move
  // event itself goes to the captor.
  UpdateHover(HitPath, MouseEvent);
  return RouteToWidgets(CaptorOrHitPath(HitPath), true, MouseEvent, &SWidget::OnMouseMove).IsEventHandled() ||
         PassToGame(MouseEvent, &IGameInputHandler::OnMouseMove);
}

bool FSlateApplication::ProcessMouseWheelOrGestureEvent(const FPointerEvent& MouseEvent)
{
  const FVector2D Position = MouseEvent.GetScreenSpacePosition();
  NoteCursorAt(Position);
  if (bGameHasMouseCapture)
  {
    return PassToGame(MouseEvent, &IGameInputHandler::OnMouseWheel);
  }

  PrepassAll();
  // Unlike buttons and moves, the wheel ignores a widget's capture and goes to what lies under the
  // pointer.
  return RouteToWidgets(LocateWidgetAt(Position), true, MouseEvent, &SWidget::OnMouseWheel).IsEventHandled() ||
         PassToGame(MouseEvent, &IGameInputHandler::OnMouseWheel);
}

bool FSlateApplication::ProcessKeyDownEvent(const FKeyEvent& KeyEvent)
{
  PrepassAll();
  // The path is not a pointer path, so hit-test visibility is not checked and a focused widget
  // that the mouse passes through still gets keys.
  return RouteToWidgets(PathToFocus(), false, KeyEvent, &SWidget::OnKeyDown).IsEventHandled() ||
         PassToGame(KeyEvent, &IGameInputHandler::OnKeyDown);
}

bool FSlateApplication::ProcessKeyUpEvent(const FKeyEvent& KeyEvent)
{
  PrepassAll();
  return RouteToWidgets(PathToFocus(), false, KeyEvent, &SWidget::OnKeyUp).IsEventHandled() ||
         PassToGame(KeyEvent, &IGameInputHandler::OnKeyUp);
}

bool FSlateApplication::ProcessKeyCharEvent(const FCharacterEvent& CharacterEvent)
{
  PrepassAll();
  return RouteToWidgets(PathToFocus(), false, CharacterEvent, &SWidget::OnKeyChar).IsEventHandled() ||
         PassToGame(CharacterEvent, &IGameInputHandler::OnKeyChar);
}

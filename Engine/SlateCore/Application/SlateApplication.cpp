// The application's state, frame, windows, menus, focus, timers, tool tips and painting. The input
// routing is in SlateApplicationInput.cpp.
#include "Application/SlateApplication.h"

#include "Widgets/IToolTip.h"
#include "Widgets/SWidget.h"
#include "Widgets/SWindow.h"

namespace
{
// Set by Create and cleared by Shutdown; Get and IsInitialized read it.
FSlateApplication* GSlateApplication = nullptr;

/** Where a tool tip shows, from the pointer. */
const FVector2D ToolTipOffsetFromCursor(12.0f, 12.0f);

// Ticks a widget before arranging its children, so children that its Tick adds or moves are seen
// in the same pass. Children the filter leaves out are not ticked, nor is anything below them.
void TickArranged(const FArrangedWidget& Node, double CurrentTime, float DeltaTime)
{
  Node.Widget->Tick(Node.Geometry, CurrentTime, DeltaTime);
  FArrangedChildren Children(EVisibility::Visible);
  Node.Widget->ArrangeChildren(Node.Geometry, Children);
  for (const FArrangedWidget& Child : Children)
  {
    TickArranged(Child, CurrentTime, DeltaTime);
  }
}

// Searches depth first among the arranged children. Path holds the chain from the root to the
// current node; a node is popped again when neither it nor anything below it is the target. On
// success Path runs from root to target, and on failure it is as it was before the call.
bool FindPathRecursive(const FArrangedWidget& Node, const SWidget& Target, TArray<FArrangedWidget>& Path)
{
  Path.Add(Node);
  if (Node.Widget.Get() == &Target)
  {
    return true;
  }
  FArrangedChildren Children(EVisibility::Visible);
  Node.Widget->ArrangeChildren(Node.Geometry, Children);
  for (const FArrangedWidget& Child : Children)
  {
    if (FindPathRecursive(Child, Target, Path))
    {
      return true;
    }
  }
  Path.Pop();
  return false;
}

/** The deepest hit-test visible widget under Position; later children lie over earlier ones. */
bool HitTestRecursive(const FArrangedWidget& Node, const FVector2D& Position, const FSlateRect& ParentClip, TArray<FArrangedWidget>& Path)
{
  const EVisibility Visibility = Node.Widget->GetVisibility();
  if (!Visibility.IsVisible())
  {
    return false;
  }
  // The clip shrinks at each level, so the part of a child that sticks out of its parent cannot be
  // hit.
  const FSlateRect Clip = ParentClip.IntersectionWith(Node.Geometry.GetClippingRect());
  if (!Clip.ContainsPoint(Position))
  {
    return false;
  }
  Path.Add(Node);
  if (Visibility.AreChildrenHitTestVisible())
  {
    FArrangedChildren Children(EVisibility::Visible);
    Node.Widget->ArrangeChildren(Node.Geometry, Children);
    // Runs backwards because later children are painted on top and must be asked first.
    for (int32 Index = Children.Num() - 1; Index >= 0; --Index)
    {
      if (HitTestRecursive(Children[Index], Position, Clip, Path))
      {
        return true;
      }
    }
  }
  // A widget that cannot be hit itself stays in the path only if a descendant was hit. Otherwise
  // it is popped and the search goes on with what lies beneath it.
  if (Visibility.IsHitTestVisible())
  {
    return true;
  }
  Path.Pop();
  return false;
}

// Walks GetChildren rather than the arranged children, so widgets that are hidden at the moment
// are found too. A null Target matches nothing.
bool IsWidgetOrDescendant(SWidget& Root, const SWidget* Target)
{
  if (&Root == Target)
  {
    return true;
  }
  FChildren* Children = Root.GetChildren();
  for (int32 Index = 0; Index < Children->Num(); ++Index)
  {
    if (IsWidgetOrDescendant(*Children->GetChildAt(Index), Target))
    {
      return true;
    }
  }
  return false;
}
}  // namespace

FSlateApplication& FSlateApplication::Create()
{
  checkf(GSlateApplication == nullptr, "the Slate application exists already");
  GSlateApplication = new FSlateApplication();
  return *GSlateApplication;
}

void FSlateApplication::Shutdown()
{
  // The application counts as gone while its windows and widgets are destroyed.
  FSlateApplication* Application = GSlateApplication;
  GSlateApplication = nullptr;
  delete Application;
}

bool FSlateApplication::IsInitialized()
{
  return GSlateApplication != nullptr;
}

FSlateApplication& FSlateApplication::Get()
{
  checkf(GSlateApplication != nullptr, "the Slate application has not been created");
  return *GSlateApplication;
}

FSlateApplication::FSlateApplication() : FontMeasure(MakeShared<FSlateFontMeasure>()) {}

FSlateApplication::~FSlateApplication() = default;

void FSlateApplication::Tick(float InDeltaTime)
{
  // The clock only moves forward: timers and tool tips compare against times already passed.
  DeltaTime = FMath::Max(0.0f, InDeltaTime);
  CurrentTime += DeltaTime;

  // Comes first so that a menu whose parent died is neither ticked nor drawn in this frame.
  DismissMenusOfGoneParents();
  // Gives the ticks below desired sizes to arrange with.
  PrepassAll();
  TickWidgets();
  ExecuteActiveTimers();
  // Ticks and timers may have changed content, so sizes are computed again before drawing.
  PrepassAll();
  UpdateToolTip();
  DrawWindows();
}

void FSlateApplication::TickWidgets()
{
  // Iterates over a copy, since a widget's Tick may add or remove windows; the shared references
  // keep them alive for the pass.
  const TArray<TSharedRef<SWindow>> WindowsNow = Windows;
  for (const TSharedRef<SWindow>& Window : WindowsNow)
  {
    if (Window->GetVisibility().IsVisible())
    {
      TickArranged(FArrangedWidget(Window, Window->GetWindowGeometryInScreen()), CurrentTime, DeltaTime);
    }
  }
  const TArray<TSharedRef<FPopupMenu>> MenusNow = Menus;
  for (const TSharedRef<FPopupMenu>& Menu : MenusNow)
  {
    FGeometry MenuGeometry;
    // GetMenuGeometry fails for a menu that an earlier Tick of this pass has closed, which skips
    // it here.
    if (GetMenuGeometry(*Menu, MenuGeometry) && Menu->GetContent()->GetVisibility().IsVisible())
    {
      TickArranged(FArrangedWidget(Menu->GetContent(), MenuGeometry), CurrentTime, DeltaTime);
    }
  }
}

void FSlateApplication::RegisterActiveTimer(const TSharedRef<FActiveTimerHandle>& ActiveTimerHandle)
{
  ActiveTimerHandle->bRegistered = true;
  ActiveTimerHandle->Sequence = NextTimerSequence++;
  // Appending keeps the array in registration order, the order in which ExecuteActiveTimers runs
  // timers that are due together.
  ActiveTimers.Add(ActiveTimerHandle);
}

void FSlateApplication::UnRegisterActiveTimer(const TSharedRef<FActiveTimerHandle>& ActiveTimerHandle)
{
  // ExecuteActiveTimers may already have put this timer on its list for the tick; the cleared flag
  // makes it skip the timer.
  ActiveTimerHandle->bRegistered = false;
  const FActiveTimerHandle* Handle = ActiveTimerHandle.Get();
  // Entries whose timer has died are swept out along the way.
  ActiveTimers.RemoveAll([Handle](const TWeakPtr<FActiveTimerHandle>& Entry) { return Entry.HasSameObject(Handle) || !Entry.IsValid(); });
}

void FSlateApplication::ExecuteActiveTimers()
{
  // Timers of destroyed widgets died with them; what remains is in registration order.
  ActiveTimers.RemoveAll([](const TWeakPtr<FActiveTimerHandle>& Entry) { return !Entry.IsValid(); });
  // The due timers are gathered before any runs, because callbacks may register and unregister
  // timers and so change ActiveTimers. A timer registered by a callback runs in a later tick at
  // the earliest.
  TArray<TSharedRef<FActiveTimerHandle>> Due;
  for (const TWeakPtr<FActiveTimerHandle>& Entry : ActiveTimers)
  {
    const TSharedPtr<FActiveTimerHandle> Handle = Entry.Pin();
    if (Handle.IsValid() && Handle->bRegistered && Handle->IsPendingExecution(CurrentTime))
    {
      Due.Add(Handle.ToSharedRef());
    }
  }
  for (const TSharedRef<FActiveTimerHandle>& Handle : Due)
  {
    // An earlier callback of this tick may have unregistered the timer or destroyed its widget.
    const TSharedPtr<SWidget> Owner = Handle->OwnerWidget.Pin();
    if (!Handle->bRegistered || !Owner.IsValid())
    {
      continue;
    }
    // Owner holds a shared pointer here, so the widget outlives its own callback even if the
    // callback drops the last other reference.
    if (Handle->Execute(CurrentTime, DeltaTime) == EActiveTimerReturnType::Stop)
    {
      // Goes through the widget because it owns the timer.
      Owner->UnRegisterActiveTimer(Handle);
    }
  }
}

TSharedRef<SWindow> FSlateApplication::AddWindow(TSharedRef<SWindow> InSlateWindow, bool bShowImmediately)
{
  // Adding a window again keeps its single entry and its place in the order; the end of the array
  // is the top.
  if (!Windows.Contains(InSlateWindow))
  {
    Windows.Add(InSlateWindow);
  }
  // True leaves the window's visibility as it is.
  if (!bShowImmediately)
  {
    InSlateWindow->HideWindow();
  }
  return InSlateWindow;
}

void FSlateApplication::RequestDestroyWindow(const TSharedRef<SWindow>& WindowToDestroy)
{
  if (!Windows.Contains(WindowToDestroy))
  {
    return;
  }
  // DismissMenu removes entries from Menus, so the loop needs a copy.
  const TArray<TSharedRef<FPopupMenu>> MenusNow = Menus;
  for (const TSharedRef<FPopupMenu>& Menu : MenusNow)
  {
    if (Menu->GetOwnerWindow() == WindowToDestroy)
    {
      DismissMenu(Menu);
    }
  }
  const TSharedPtr<SWidget> Focused = FocusedWidget.Pin();
  // Focus and capture inside the window are given up while it is still listed, so its widgets hear
  // of the loss before it goes.
  if (Focused.IsValid() && IsWidgetOrDescendant(*WindowToDestroy, Focused.Get()))
  {
    ClearKeyboardFocus(EFocusCause::WindowActivate);
  }
  const TSharedPtr<SWidget> Captor = MouseCaptor.Pin();
  if (Captor.IsValid() && IsWidgetOrDescendant(*WindowToDestroy, Captor.Get()))
  {
    ReleaseMouseCapture();
  }
  Windows.Remove(WindowToDestroy);
  // Drops the window's recorded elements, along with those of windows that no longer exist. From
  // then on GetDrawnElements answers with an empty list for it.
  Paints.RemoveAll([&WindowToDestroy](const TUniquePtr<FWindowPaint>& Paint) {
    return !Paint->Window.IsValid() || Paint->Window.HasSameObject(WindowToDestroy.Get());
  });
}

TSharedPtr<SWindow> FSlateApplication::GetActiveTopLevelWindow() const
{
  return Windows.Num() > 0 ? TSharedPtr<SWindow>(Windows.Last()) : TSharedPtr<SWindow>();
}

TSharedRef<FPopupMenu> FSlateApplication::PushMenu(const TSharedRef<SWidget>& InParentWidget, const TSharedRef<SWidget>& InContent,
                                                   const FVector2D& SummonLocation, bool bFocusImmediately)
{
  // For a parent that sits in another menu this gives that menu's window, so a submenu shares the
  // window of the menu it came from.
  TSharedPtr<SWindow> OwnerWindow = FindWidgetWindow(*InParentWidget);
  if (!OwnerWindow.IsValid())
  {
    OwnerWindow = GetActiveTopLevelWindow();
  }
  // The content has not been through PrepassAll yet, and the clamping below needs its desired
  // size.
  InContent->SlatePrepass();
  FVector2D Position = SummonLocation;
  if (OwnerWindow.IsValid())
  {
    // Kept inside the window: a list summoned near an edge opens towards the inside.
    const FSlateRect WindowRect = OwnerWindow->GetRectInScreen();
    const FVector2D Size = InContent->GetDesiredSize();
    // In a window from 0 to 800, a menu 200 wide summoned at 700 moves to 600. If the menu is
    // wider than the window, the inner Max makes both bounds equal and the menu starts at the left
    // edge.
    Position.X = FMath::Clamp(Position.X, WindowRect.Left, FMath::Max(WindowRect.Left, WindowRect.Right - Size.X));
    Position.Y = FMath::Clamp(Position.Y, WindowRect.Top, FMath::Max(WindowRect.Top, WindowRect.Bottom - Size.Y));
  }
  const TSharedRef<FPopupMenu> Menu = MakeShared<FPopupMenu>(InContent, InParentWidget, OwnerWindow, Position);
  Menus.Add(Menu);
  if (bFocusImmediately)
  {
    // Must follow the Add above: SetKeyboardFocus accepts only a widget it can find in an open
    // menu or window.
    SetKeyboardFocus(InContent, EFocusCause::SetDirectly);
  }
  return Menu;
}

void FSlateApplication::DismissMenu(const TSharedRef<FPopupMenu>& InMenu)
{
  if (!Menus.Contains(InMenu))
  {
    return;
  }
  // Taken off the list before any callback runs, so a callback that dismisses this menu again
  // stops at the check above and the dismissal is not announced twice.
  Menus.Remove(InMenu);
  const TSharedPtr<SWidget> Focused = FocusedWidget.Pin();
  if (Focused.IsValid() && IsWidgetOrDescendant(*InMenu->GetContent(), Focused.Get()))
  {
    ClearKeyboardFocus(EFocusCause::SetDirectly);
  }
  const TSharedPtr<SWidget> Captor = MouseCaptor.Pin();
  if (Captor.IsValid() && IsWidgetOrDescendant(*InMenu->GetContent(), Captor.Get()))
  {
    ReleaseMouseCapture();
  }
  // Runs last, so the handler finds focus and capture already released.
  InMenu->GetOnMenuDismissed().ExecuteIfBound();
}

// Closes the first menu, in order of opening, whose content contains the widget. Other menus stay
// open, and nothing happens if none contains it.
void FSlateApplication::DismissMenuByWidget(const TSharedRef<SWidget>& InWidgetInMenu)
{
  const TArray<TSharedRef<FPopupMenu>> MenusNow = Menus;
  for (const TSharedRef<FPopupMenu>& Menu : MenusNow)
  {
    if (IsWidgetOrDescendant(*Menu->GetContent(), InWidgetInMenu.Get()))
    {
      DismissMenu(Menu);
      return;
    }
  }
}

void FSlateApplication::DismissAllMenus()
{
  while (Menus.Num() > 0)
  {
    DismissMenu(Menus.Last());
  }
}

void FSlateApplication::DismissMenusOfGoneParents()
{
  const TArray<TSharedRef<FPopupMenu>> MenusNow = Menus;
  for (const TSharedRef<FPopupMenu>& Menu : MenusNow)
  {
    if (!Menu->GetParentWidget().IsValid())
    {
      DismissMenu(Menu);
    }
  }
}

bool FSlateApplication::GetMenuGeometry(const FPopupMenu& Menu, FGeometry& OutGeometry) const
{
  // Callers may hold a menu from a copied list that has been closed since, so membership is
  // checked by identity.
  const bool bOpen = Menus.ContainsByPredicate([&Menu](const TSharedRef<FPopupMenu>& Entry) { return Entry.Get() == &Menu; });
  if (!bOpen)
  {
    return false;
  }
  FVector2D Size = Menu.GetContent()->GetDesiredSize();
  if (const TSharedPtr<SWindow> OwnerWindow = Menu.GetOwnerWindow())
  {
    const FSlateRect WindowRect = OwnerWindow->GetRectInScreen();
    // The menu is cut off at the window's edge: placed at 700 and wanting 200 in a window that
    // ends at 800, it gets 100. The Max keeps the size from going negative when the window has
    // shrunk past the menu's position.
    Size.X = FMath::Min(Size.X, FMath::Max(0.0f, WindowRect.Right - Menu.GetPosition().X));
    Size.Y = FMath::Min(Size.Y, FMath::Max(0.0f, WindowRect.Bottom - Menu.GetPosition().Y));
  }
  OutGeometry = FGeometry::MakeRoot(Size, Menu.GetPosition());
  return true;
}

bool FSlateApplication::SetKeyboardFocus(const TSharedPtr<SWidget>& OptionalWidgetToFocus, EFocusCause ReasonFocusIsChanging)
{
  // A null target clears the focus and still answers false, since no widget got it.
  if (!OptionalWidgetToFocus.IsValid())
  {
    ClearKeyboardFocus(ReasonFocusIsChanging);
    return false;
  }
  const TSharedPtr<SWidget> OldFocus = FocusedWidget.Pin();
  // Focusing the focused widget again sends no events.
  if (OldFocus == OptionalWidgetToFocus)
  {
    return true;
  }
  // Only a shown widget that takes focus can have it.
  const FWidgetPath Path = FindPathToWidget(*OptionalWidgetToFocus);
  // A refusal leaves the old focus in place and sends no events.
  if (!OptionalWidgetToFocus->SupportsKeyboardFocus() || !Path.IsValid())
  {
    return false;
  }
  // Stored before OnFocusLost runs, so that handler already sees the new focus and may move it
  // elsewhere. That is why the next step checks again before it calls OnFocusReceived.
  FocusedWidget = OptionalWidgetToFocus;
  const FFocusEvent FocusEvent(ReasonFocusIsChanging);
  if (OldFocus.IsValid())
  {
    OldFocus->OnFocusLost(FocusEvent);
  }
  if (FocusedWidget.Pin() == OptionalWidgetToFocus)
  {
    OptionalWidgetToFocus->OnFocusReceived(Path.GetLastWidget().Geometry, FocusEvent);
  }
  // False when one of the two handlers passed the focus on.
  return FocusedWidget.Pin() == OptionalWidgetToFocus;
}

void FSlateApplication::ClearKeyboardFocus(EFocusCause ReasonFocusIsChanging)
{
  const TSharedPtr<SWidget> OldFocus = FocusedWidget.Pin();
  // Reset before the handler runs, so a focus the handler sets is not wiped out afterwards.
  FocusedWidget.Reset();
  if (OldFocus.IsValid())
  {
    OldFocus->OnFocusLost(FFocusEvent(ReasonFocusIsChanging));
  }
}

void FSlateApplication::SetMouseCaptor(const TSharedPtr<SWidget>& NewCaptor)
{
  const TSharedPtr<SWidget> OldCaptor = MouseCaptor.Pin();
  if (OldCaptor == NewCaptor)
  {
    return;
  }
  // Stored before the old captor is told, so a capture taken within its handler stands.
  MouseCaptor = NewCaptor;
  if (OldCaptor.IsValid())
  {
    OldCaptor->OnMouseCaptureLost();
  }
}

void FSlateApplication::ReleaseMouseCapture()
{
  // A null captor takes the usual route, so the old one still gets OnMouseCaptureLost.
  SetMouseCaptor(TSharedPtr<SWidget>());
}

TSharedPtr<SWidget> FSlateApplication::GetDirectlyHoveredWidget() const
{
  // The path runs from the root to the deepest widget; the answer is null if that widget has been
  // destroyed.
  return HoverPath.Num() > 0 ? HoverPath.Last().Pin() : TSharedPtr<SWidget>();
}

void FSlateApplication::UpdateToolTip()
{
  TSharedPtr<SWidget> Owner;
  TSharedPtr<IToolTip> ToolTipOfOwner;
  // Walks from the deepest hovered widget outwards, so a widget's own tool tip wins over its
  // parent's, and one that is missing or empty lets the parent's show.
  for (int32 Index = HoverPath.Num() - 1; Index >= 0 && !Owner.IsValid(); --Index)
  {
    const TSharedPtr<SWidget> Hovered = HoverPath[Index].Pin();
    if (Hovered.IsValid() && Hovered->GetVisibility().IsVisible())
    {
      const TSharedPtr<IToolTip> Candidate = Hovered->GetToolTip();
      if (Candidate.IsValid() && !Candidate->IsEmpty())
      {
        Owner = Hovered;
        ToolTipOfOwner = Candidate;
      }
    }
  }
  // The wait starts over when the owner changes, or when the open tool tip is no longer the one
  // its owner offers. Moving the pointer within the same owner does not restart it.
  if (Owner != ToolTipOwner.Pin() || (ActiveToolTip.IsValid() && ActiveToolTip != ToolTipOfOwner))
  {
    CloseToolTip();
    ToolTipOwner = Owner;
    ToolTipHoverStart = CurrentTime;
    // Suppression lasts until this restart, so a suppressed tool tip stays away while its owner
    // remains the same.
    bToolTipSuppressed = false;
  }
  // With a delay of 0.5 and a hover that began at 10.0, the tool tip opens in the first tick whose
  // time is at least 10.5.
  if (Owner.IsValid() && !ActiveToolTip.IsValid() && !bToolTipSuppressed && CurrentTime - ToolTipHoverStart >= ToolTipDelay)
  {
    ActiveToolTip = ToolTipOfOwner;
    // Fixed at opening and not moved with the pointer: a pointer at (100, 50) gives (112, 62).
    ToolTipPosition = CursorPos + ToolTipOffsetFromCursor;
    ActiveToolTip->OnOpening();
  }
}

void FSlateApplication::CloseToolTip()
{
  // The local pointer keeps the tool tip alive for OnClosed, which runs when ActiveToolTip is
  // already empty.
  const TSharedPtr<IToolTip> Closing = ActiveToolTip;
  ActiveToolTip.Reset();
  if (Closing.IsValid())
  {
    Closing->OnClosed();
  }
}

void FSlateApplication::PrepassAll()
{
  const TArray<TSharedRef<SWindow>> WindowsNow = Windows;
  for (const TSharedRef<SWindow>& Window : WindowsNow)
  {
    Window->SlatePrepass();
  }
  const TArray<TSharedRef<FPopupMenu>> MenusNow = Menus;
  for (const TSharedRef<FPopupMenu>& Menu : MenusNow)
  {
    Menu->GetContent()->SlatePrepass();
  }
  if (ActiveToolTip.IsValid())
  {
    ActiveToolTip->AsWidget()->SlatePrepass();
  }
}

// Asks the menus before the windows, and the newest of each first, the reverse of the order they
// are painted in. A failed hit test leaves the path as empty as it found it, so the attempts can
// share one Path. An empty result means nothing was hit.
FWidgetPath FSlateApplication::LocateWidgetAt(const FVector2D& ScreenPos) const
{
  FWidgetPath Path;
  for (int32 Index = Menus.Num() - 1; Index >= 0; --Index)
  {
    FGeometry MenuGeometry;
    if (GetMenuGeometry(*Menus[Index], MenuGeometry) &&
        HitTestRecursive(FArrangedWidget(Menus[Index]->GetContent(), MenuGeometry), ScreenPos, MenuGeometry.GetClippingRect(), Path.Widgets))
    {
      return Path;
    }
  }
  for (int32 Index = Windows.Num() - 1; Index >= 0; --Index)
  {
    const TSharedRef<SWindow>& Window = Windows[Index];
    const FGeometry WindowGeometry = Window->GetWindowGeometryInScreen();
    if (HitTestRecursive(FArrangedWidget(Window, WindowGeometry), ScreenPos, WindowGeometry.GetClippingRect(), Path.Widgets))
    {
      return Path;
    }
  }
  return Path;
}

// Finds only widgets that are arranged now; one that is hidden, or lies below something hidden,
// gives an empty path. SetKeyboardFocus uses that to turn down widgets that are not shown.
FWidgetPath FSlateApplication::FindPathToWidget(const SWidget& Widget) const
{
  FWidgetPath Path;
  for (int32 Index = Menus.Num() - 1; Index >= 0; --Index)
  {
    FGeometry MenuGeometry;
    const TSharedRef<SWidget>& Content = Menus[Index]->GetContent();
    // The root's visibility is tested here because FindPathRecursive filters only the children.
    if (GetMenuGeometry(*Menus[Index], MenuGeometry) && Content->GetVisibility().IsVisible() &&
        FindPathRecursive(FArrangedWidget(Content, MenuGeometry), Widget, Path.Widgets))
    {
      return Path;
    }
  }
  for (int32 Index = Windows.Num() - 1; Index >= 0; --Index)
  {
    const TSharedRef<SWindow>& Window = Windows[Index];
    if (Window->GetVisibility().IsVisible() &&
        FindPathRecursive(FArrangedWidget(Window, Window->GetWindowGeometryInScreen()), Widget, Path.Widgets))
    {
      return Path;
    }
  }
  return Path;
}

// Unlike FindPathToWidget this follows the widget tree, so a hidden widget still has its window. A
// widget inside a menu belongs to the menu's owner window, which may be null.
TSharedPtr<SWindow> FSlateApplication::FindWidgetWindow(const SWidget& Widget) const
{
  for (const TSharedRef<FPopupMenu>& Menu : Menus)
  {
    if (IsWidgetOrDescendant(*Menu->GetContent(), &Widget))
    {
      return Menu->GetOwnerWindow();
    }
  }
  for (const TSharedRef<SWindow>& Window : Windows)
  {
    if (IsWidgetOrDescendant(*Window, &Widget))
    {
      return Window;
    }
  }
  return TSharedPtr<SWindow>();
}

void FSlateApplication::DrawWindows()
{
  const TArray<TSharedRef<SWindow>> WindowsNow = Windows;
  for (const TSharedRef<SWindow>& Window : WindowsNow)
  {
    DrawWindow(Window);
  }
}

void FSlateApplication::DrawWindow(const TSharedRef<SWindow>& Window)
{
  TUniquePtr<FWindowPaint>* Found =
      Paints.FindByPredicate([&Window](const TUniquePtr<FWindowPaint>& Paint) { return Paint->Window.HasSameObject(Window.Get()); });
  if (Found == nullptr)
  {
    TUniquePtr<FWindowPaint> NewPaint(new FWindowPaint());
    NewPaint->Window = Window;
    // Found is taken after the Add, since growing the array can move its entries. The paint record
    // itself sits on the heap, so the reference to its Elements stays good when Paints grows.
    Found = &Paints[Paints.Add(std::move(NewPaint))];
  }
  FSlateWindowElementList& Elements = (*Found)->Elements;
  // Each frame starts from an empty list, so nothing of the last frame is left in it.
  Elements = FSlateWindowElementList(Window);

  const FPaintArgs Args(CurrentTime, DeltaTime);
  const FGeometry WindowGeometry = Window->GetWindowGeometryInScreen();
  const FSlateRect WindowClip = WindowGeometry.GetClippingRect();
  int32 MaxLayer = Window->Paint(Args, WindowGeometry, WindowClip, Elements, 0, FWidgetStyle(), true);

  // Menus are painted in order of opening, each above the highest layer so far: if the window ends
  // at layer 9, its first menu starts at 10. A submenu thus covers the menu it came from.
  for (const TSharedRef<FPopupMenu>& Menu : Menus)
  {
    FGeometry MenuGeometry;
    if (Menu->GetOwnerWindow() == Window && GetMenuGeometry(*Menu, MenuGeometry))
    {
      MaxLayer = Menu->GetContent()->Paint(Args, MenuGeometry, WindowClip.IntersectionWith(MenuGeometry.GetClippingRect()), Elements,
                                           MaxLayer + 1, FWidgetStyle(), true);
    }
  }

  // The tool tip comes last and on top, in a window whose area holds the pointer.
  if (ActiveToolTip.IsValid() && WindowClip.ContainsPoint(CursorPos))
  {
    const TSharedRef<SWidget> ToolTipWidget = ActiveToolTip->AsWidget();
    // A tool tip opened in this tick's UpdateToolTip missed the earlier PrepassAll, and its size
    // is needed at once.
    ToolTipWidget->SlatePrepass();
    const FVector2D Size = ToolTipWidget->GetDesiredSize();
    FVector2D Position = ToolTipPosition;
    // Pushed back inside the window as in PushMenu: 150 wide and wanted at 700 in a window ending
    // at 800, it goes to 650.
    Position.X = FMath::Clamp(Position.X, WindowClip.Left, FMath::Max(WindowClip.Left, WindowClip.Right - Size.X));
    Position.Y = FMath::Clamp(Position.Y, WindowClip.Top, FMath::Max(WindowClip.Top, WindowClip.Bottom - Size.Y));
    const FGeometry ToolTipGeometry = FGeometry::MakeRoot(Size, Position);
    ToolTipWidget->Paint(Args, ToolTipGeometry, WindowClip.IntersectionWith(ToolTipGeometry.GetClippingRect()), Elements, MaxLayer + 1,
                         FWidgetStyle(), true);
  }
}

const FSlateWindowElementList& FSlateApplication::GetDrawnElements(const TSharedRef<SWindow>& Window) const
{
  // Static because the function returns a reference; it serves windows that have not been drawn or
  // have been destroyed.
  static const FSlateWindowElementList Empty;
  const TUniquePtr<FWindowPaint>* Found =
      Paints.FindByPredicate([&Window](const TUniquePtr<FWindowPaint>& Paint) { return Paint->Window.HasSameObject(Window.Get()); });
  return Found ? (*Found)->Elements : Empty;
}

FModifierKeysState FSlateApplication::GetModifierKeys() const
{
  // Left and right keys are looked up separately, so letting go of one Shift key while the other
  // is held still leaves Shift down.
  return FModifierKeysState(PressedModifierKeys.Contains(EKeys::LeftShift), PressedModifierKeys.Contains(EKeys::RightShift),
                            PressedModifierKeys.Contains(EKeys::LeftControl), PressedModifierKeys.Contains(EKeys::RightControl),
                            PressedModifierKeys.Contains(EKeys::LeftAlt), PressedModifierKeys.Contains(EKeys::RightAlt));
}

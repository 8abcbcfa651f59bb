// FSlateApplication: the one user-interface application of the process. It keeps the top-level
// windows and the open popup menus, its own clock (advanced by Tick), the active timers, keyboard
// focus, mouse capture and hover; it routes the platform's input to the widgets (hit-testing along
// the arranged tree, bubbling from the deepest widget up until one handles the event) and hands
// what no widget handled to the game; and it paints every window into a draw element list.
#pragma once

#include "Application/ActiveTimerHandle.h"
#include "Application/GameInputHandler.h"
#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Delegates/Delegate.h"
#include "Fonts/FontMeasure.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Layout/ArrangedWidget.h"
#include "Rendering/DrawElements.h"
#include "Templates/SharedPointer.h"
#include "Templates/UniquePtr.h"

class IToolTip;
class SWidget;
class SWindow;

/** A popup (a menu or a combo box's list) laid over its window, above all other content. */
class FPopupMenu
{
public:
  FPopupMenu(const TSharedRef<SWidget>& InContent, const TSharedPtr<SWidget>& InParentWidget, const TSharedPtr<SWindow>& InOwnerWindow,
             const FVector2D& InPosition)
      : Content(InContent), ParentWidget(InParentWidget), OwnerWindow(InOwnerWindow), Position(InPosition)
  {
  }

  const TSharedRef<SWidget>& GetContent() const { return Content; }
  TSharedPtr<SWidget> GetParentWidget() const { return ParentWidget.Pin(); }
  TSharedPtr<SWindow> GetOwnerWindow() const { return OwnerWindow.Pin(); }
  /** Top-left corner in screen space. */
  const FVector2D& GetPosition() const { return Position; }
  /** Run once when the menu closes, whatever closed it. */
  FSimpleDelegate& GetOnMenuDismissed() { return OnMenuDismissed; }

private:
  TSharedRef<SWidget> Content;
  TWeakPtr<SWidget> ParentWidget;
  TWeakPtr<SWindow> OwnerWindow;
  FVector2D Position;
  FSimpleDelegate OnMenuDismissed;
};

class FSlateApplication
{
public:
  /** Makes the application; fatal when one exists. */
  static FSlateApplication& Create();
  /** Destroys the application: windows, menus, focus and capture are dropped; widgets stay alive as
   *  long as others hold them. */
  static void Shutdown();
  static bool IsInitialized();
  static FSlateApplication& Get();

  FSlateApplication(const FSlateApplication&) = delete;
  FSlateApplication& operator=(const FSlateApplication&) = delete;
  ~FSlateApplication();

  // The frame

  /** Advances the clock by DeltaTime, ticks the painted widgets, runs the active timers that are
   *  due (in registration order), updates hover and the tool tip, then paints every window. */
  void Tick(float DeltaTime);
  /** Seconds since the application was made, as advanced by Tick. */
  double GetCurrentTime() const { return CurrentTime; }
  float GetDeltaTime() const { return DeltaTime; }

  // Windows

  /** Adds a top-level window above the others. */
  TSharedRef<SWindow> AddWindow(TSharedRef<SWindow> InSlateWindow, bool bShowImmediately = true);
  /** Removes a window; its menus close, focus and capture inside it are dropped. */
  void RequestDestroyWindow(const TSharedRef<SWindow>& WindowToDestroy);
  const TArray<TSharedRef<SWindow>>& GetTopLevelWindows() const { return Windows; }
  /** The window added last; null when there is none. */
  TSharedPtr<SWindow> GetActiveTopLevelWindow() const;

  // Popup menus

  /** Opens Content as a popup at SummonLocation (screen space), kept inside the window of the
   *  parent widget. A click outside every open menu closes them all. */
  TSharedRef<FPopupMenu> PushMenu(const TSharedRef<SWidget>& InParentWidget, const TSharedRef<SWidget>& InContent,
                                  const FVector2D& SummonLocation, bool bFocusImmediately = true);
  void DismissMenu(const TSharedRef<FPopupMenu>& InMenu);
  /** Closes the menu that contains the widget, if any. */
  void DismissMenuByWidget(const TSharedRef<SWidget>& InWidgetInMenu);
  void DismissAllMenus();
  bool AnyMenusVisible() const { return Menus.Num() > 0; }
  const TArray<TSharedRef<FPopupMenu>>& GetOpenMenus() const { return Menus; }
  /** Where a menu's content is laid out; false for a menu that is not open. */
  bool GetMenuGeometry(const FPopupMenu& Menu, FGeometry& OutGeometry) const;

  // Input from the platform (positions in screen space). Each answers whether a widget or the game
  // handled the event.

  bool OnMouseDown(const FKey& Button, const FVector2D& CursorPos);
  bool OnMouseUp(const FKey& Button, const FVector2D& CursorPos);
  bool OnMouseMove(const FVector2D& CursorPos);
  bool OnMouseWheel(float Delta, const FVector2D& CursorPos);
  bool OnKeyDown(const FKey& Key, uint32 CharacterCode = 0, bool bIsRepeat = false);
  bool OnKeyUp(const FKey& Key, uint32 CharacterCode = 0, bool bIsRepeat = false);
  bool OnKeyChar(TCHAR Character, bool bIsRepeat = false);

  // The routing of ready events (the entry points above make them from the application's state).

  bool ProcessMouseButtonDownEvent(const FPointerEvent& MouseEvent);
  bool ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent);
  bool ProcessMouseMoveEvent(const FPointerEvent& MouseEvent);
  bool ProcessMouseWheelOrGestureEvent(const FPointerEvent& MouseEvent);
  bool ProcessKeyDownEvent(const FKeyEvent& KeyEvent);
  bool ProcessKeyUpEvent(const FKeyEvent& KeyEvent);
  bool ProcessKeyCharEvent(const FCharacterEvent& CharacterEvent);

  FVector2D GetCursorPos() const { return CursorPos; }
  const TSet<FKey>& GetPressedMouseButtons() const { return PressedMouseButtons; }
  FModifierKeysState GetModifierKeys() const;

  /** The game's way in for the input no widget handles; held weakly. */
  void SetGameInputHandler(const TSharedPtr<IGameInputHandler>& InHandler) { GameInputHandler = InHandler; }
  TSharedPtr<IGameInputHandler> GetGameInputHandler() const { return GameInputHandler.Pin(); }
  /** True between a press that went to the game and the release of the last button. */
  bool IsGameCapturingMouse() const { return bGameHasMouseCapture; }

  // Focus, capture and hover

  /** Gives keyboard focus to the widget (null clears it); the old widget gets OnFocusLost, the new
   *  one OnFocusReceived. Answers whether the widget has focus afterwards. */
  bool SetKeyboardFocus(const TSharedPtr<SWidget>& OptionalWidgetToFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
  void ClearKeyboardFocus(EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
  TSharedPtr<SWidget> GetKeyboardFocusedWidget() const { return FocusedWidget.Pin(); }

  TSharedPtr<SWidget> GetMouseCaptor() const { return MouseCaptor.Pin(); }
  bool HasAnyMouseCaptor() const { return MouseCaptor.IsValid(); }
  /** Ends the mouse capture; the captor gets OnMouseCaptureLost. */
  void ReleaseMouseCapture();

  /** The deepest widget under the pointer after the last hover update. */
  TSharedPtr<SWidget> GetDirectlyHoveredWidget() const;

  // Tool tips

  /** The tool tip shown now, or null. */
  TSharedPtr<IToolTip> GetActiveToolTip() const { return ActiveToolTip; }
  /** How long the pointer rests on a widget before its tool tip shows. */
  float GetToolTipDelay() const { return ToolTipDelay; }
  void SetToolTipDelay(float InDelay) { ToolTipDelay = InDelay; }

  // Layout and painting

  /** Computes the desired sizes of everything in the windows and menus. */
  void PrepassAll();
  /** The path to the deepest widget that the pointer at ScreenPos hits: menus first, then the
   *  windows from the top. Empty when nothing is hit. */
  FWidgetPath LocateWidgetAt(const FVector2D& ScreenPos) const;
  /** The path from a window (or an open menu) to Widget, among the painted widgets; empty when the
   *  widget is not shown. */
  FWidgetPath FindPathToWidget(const SWidget& Widget) const;
  /** The window a widget is shown in, or null. */
  TSharedPtr<SWindow> FindWidgetWindow(const SWidget& Widget) const;

  /** Paints the window, its menus and the tool tip into its element list. */
  void DrawWindow(const TSharedRef<SWindow>& Window);
  void DrawWindows();
  /** What the last DrawWindow painted for the window; empty before the first. */
  const FSlateWindowElementList& GetDrawnElements(const TSharedRef<SWindow>& Window) const;

  const FSlateFontMeasure& GetFontMeasureService() const { return *FontMeasure; }
  void SetFontMeasureService(const TSharedRef<FSlateFontMeasure>& InFontMeasure) { FontMeasure = InFontMeasure; }

  // Active timers (registered by SWidget::RegisterActiveTimer)

  void RegisterActiveTimer(const TSharedRef<FActiveTimerHandle>& ActiveTimerHandle);
  void UnRegisterActiveTimer(const TSharedRef<FActiveTimerHandle>& ActiveTimerHandle);

private:
  FSlateApplication();

  struct FWindowPaint
  {
    TWeakPtr<SWindow> Window;
    FSlateWindowElementList Elements;
  };

  void TickWidgets();
  void ExecuteActiveTimers();
  void DismissMenusOfGoneParents();
  void UpdateHover(const FWidgetPath& NewPath, const FPointerEvent& MouseEvent);
  void SynthesizeHover();
  void UpdateToolTip();
  void CloseToolTip();

  /** Delivers an event along the path from its end up; the first widget that handles it ends the
   *  way. Only enabled widgets get it; on a pointer path only widgets that are hit-test visible. */
  template <typename HandlerType>
  FReply RouteAlongPath(const FWidgetPath& Path, bool bPointerPath, HandlerType&& Handler);
  void ProcessReply(const FWidgetPath& Path, const FReply& Reply);
  FWidgetPath PathToCaptor();
  /** The captor's path while a widget has the mouse, else HitPath. */
  FWidgetPath CaptorOrHitPath(const FWidgetPath& HitPath);
  /** The event along Path (deepest first) to each widget's handler until one handles it. */
  template <typename EventType>
  FReply RouteToWidgets(const FWidgetPath& Path, bool bPointerPath, const EventType& Event,
                        FReply (SWidget::*WidgetHandler)(const FGeometry&, const EventType&));
  /** The event to the game's handler; false without a game. */
  template <typename EventType>
  bool PassToGame(const EventType& Event, bool (IGameInputHandler::*GameHandler)(const EventType&));
  void NoteCursorAt(const FVector2D& Position);
  FWidgetPath PathToFocus();
  void MoveFocusOnClick(const FWidgetPath& Path);
  void SetMouseCaptor(const TSharedPtr<SWidget>& NewCaptor);
  FPointerEvent MakePointerEvent(const FVector2D& Position, const FKey& EffectingButton, float WheelDelta) const;

  double CurrentTime = 0.0;
  float DeltaTime = 0.0f;

  TArray<TSharedRef<SWindow>> Windows;
  TArray<TSharedRef<FPopupMenu>> Menus;
  TArray<TUniquePtr<FWindowPaint>> Paints;

  TArray<TWeakPtr<FActiveTimerHandle>> ActiveTimers;
  uint64 NextTimerSequence = 1;

  TWeakPtr<SWidget> FocusedWidget;
  TWeakPtr<SWidget> MouseCaptor;
  TArray<TWeakPtr<SWidget>> HoverPath;
  TWeakPtr<IGameInputHandler> GameInputHandler;
  bool bGameHasMouseCapture = false;

  FVector2D CursorPos;
  bool bCursorKnown = false;
  TSet<FKey> PressedMouseButtons;
  TSet<FKey> PressedModifierKeys;

  TWeakPtr<SWidget> ToolTipOwner;
  TSharedPtr<IToolTip> ActiveToolTip;
  FVector2D ToolTipPosition;
  double ToolTipHoverStart = 0.0;
  bool bToolTipSuppressed = false;
  float ToolTipDelay = 0.15f;

  TSharedRef<FSlateFontMeasure> FontMeasure;
};

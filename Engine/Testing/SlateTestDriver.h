// FSlateTestDriver: the headless driver of the user interface. It mounts a widget tree in a window
// of a given viewport size, advances the application clock, finds widgets by type, tag or text,
// clicks, hovers, types and presses keys through the application's real routing, and reads what
// was painted. FGameInputRecorder stands for the game: it records the input no widget handled.
#pragma once

#include "SlateBasics.h"

#include <functional>

class FGameInputRecorder : public IGameInputHandler
{
public:
  enum class EKind : uint8
  {
    MouseButtonDown,
    MouseButtonUp,
    MouseMove,
    MouseWheel,
    KeyDown,
    KeyUp,
    KeyChar,
  };

  struct FEntry
  {
    EKind Kind;
    FKey Key;
    FVector2D Position;
    TCHAR Character = 0;
  };

  bool OnMouseButtonDown(const FPointerEvent& MouseEvent) override;
  bool OnMouseButtonUp(const FPointerEvent& MouseEvent) override;
  bool OnMouseMove(const FPointerEvent& MouseEvent) override;
  bool OnMouseWheel(const FPointerEvent& MouseEvent) override;
  bool OnKeyDown(const FKeyEvent& KeyEvent) override;
  bool OnKeyUp(const FKeyEvent& KeyEvent) override;
  bool OnKeyChar(const FCharacterEvent& CharacterEvent) override;

  const TArray<FEntry>& GetEntries() const { return Entries; }
  /** How many recorded events are of this kind. */
  int32 Count(EKind Kind) const;
  void Reset() { Entries.Reset(); }

private:
  TArray<FEntry> Entries;
};

class FSlateTestDriver
{
public:
  /** Makes the application when none exists (and shuts it down again when the driver goes) and a
   *  window of the viewport's size at the screen's origin. */
  explicit FSlateTestDriver(const FVector2D& InViewportSize = FVector2D(1280.0f, 720.0f));
  ~FSlateTestDriver();
  FSlateTestDriver(const FSlateTestDriver&) = delete;
  FSlateTestDriver& operator=(const FSlateTestDriver&) = delete;

  FSlateApplication& GetApplication() const { return FSlateApplication::Get(); }
  const TSharedRef<SWindow>& GetWindow() const { return Window; }
  /** Puts a widget tree into the window, where it fills the viewport. */
  void SetContent(const TSharedRef<SWidget>& Content);
  void SetViewportSize(const FVector2D& InViewportSize) { Window->Resize(InViewportSize); }

  /** Installs a recorder as the game's input and returns it. */
  TSharedRef<FGameInputRecorder> RecordGameInput();

  // Time

  /** One application frame. */
  void Tick(float DeltaTime = 1.0f / 60.0f);
  /** Frames of Step seconds until Seconds have passed; the last frame is shortened to land on it. */
  void AdvanceTime(double Seconds, float Step = 1.0f / 60.0f);
  double GetCurrentTime() const { return GetApplication().GetCurrentTime(); }

  // Finding: every widget below the windows and the open menus, shown or not, in tree order.

  TArray<TSharedRef<SWidget>> FindAllWidgets() const;
  TArray<TSharedRef<SWidget>> FindWidgets(const std::function<bool(const SWidget&)>& Predicate) const;
  /** By the class name the widget was made with (SNew(SButton) is "SButton"). */
  TArray<TSharedRef<SWidget>> FindWidgetsByType(const FName& TypeName) const;
  TSharedPtr<SWidget> FindWidgetByType(const FName& TypeName) const;
  TSharedPtr<SWidget> FindWidgetByTag(const FName& Tag) const;
  /** Widgets whose text (GetWidgetText) is exactly Text. */
  TArray<TSharedRef<SWidget>> FindWidgetsByText(const FString& Text) const;
  TSharedPtr<SWidget> FindWidgetByText(const FString& Text) const;

  template <class WidgetType>
  TArray<TSharedRef<WidgetType>> FindAll() const
  {
    TArray<TSharedRef<WidgetType>> Found;
    for (const TSharedRef<SWidget>& Widget : FindAllWidgets())
    {
      if (dynamic_cast<WidgetType*>(Widget.Get()) != nullptr)
      {
        Found.Add(StaticCastSharedRef<WidgetType>(Widget));
      }
    }
    return Found;
  }

  template <class WidgetType>
  TSharedPtr<WidgetType> Find() const
  {
    const TArray<TSharedRef<WidgetType>> Found = FindAll<WidgetType>();
    return Found.Num() > 0 ? TSharedPtr<WidgetType>(Found[0]) : TSharedPtr<WidgetType>();
  }

  /** The text a widget shows (a text block's text); empty for widgets without text. */
  static FString GetWidgetText(const SWidget& Widget);

  // Layout

  /** Shown: painted in a window or an open menu. */
  bool IsShown(const SWidget& Widget) const;
  /** Where the widget was arranged; unset when it is not shown. */
  TOptional<FGeometry> GetGeometry(const SWidget& Widget) const;
  /** The widget's absolute rectangle; an empty rectangle when it is not shown. */
  FSlateRect GetRect(const SWidget& Widget) const;
  /** The deepest widget the pointer would hit there. */
  TSharedPtr<SWidget> GetWidgetAt(const FVector2D& Position) const;

  // Input through the application's routing; each answers whether a widget or the game handled it.

  bool MoveMouseTo(const FVector2D& Position);
  bool MouseDown(const FVector2D& Position, const FKey& Button = EKeys::LeftMouseButton);
  bool MouseUp(const FVector2D& Position, const FKey& Button = EKeys::LeftMouseButton);
  /** Moves there, presses and releases. True when the press or the release was handled. */
  bool ClickAt(const FVector2D& Position, const FKey& Button = EKeys::LeftMouseButton);
  /** Clicks the centre of a shown widget; false (and nothing happens) when it is not shown. */
  bool Click(const SWidget& Widget, const FKey& Button = EKeys::LeftMouseButton);
  /** Moves the pointer over the centre of a shown widget; false when it is not shown. */
  bool Hover(const SWidget& Widget);
  bool ScrollWheel(const FVector2D& Position, float Delta);
  bool KeyDown(const FKey& Key, uint32 CharacterCode = 0);
  bool KeyUp(const FKey& Key, uint32 CharacterCode = 0);
  /** Presses and releases a key. True when either was handled. */
  bool PressKey(const FKey& Key, uint32 CharacterCode = 0);
  /** Sends each character of Text to the focused widget. True when every character was handled. */
  bool TypeText(const FString& Text);
  /** Gives keyboard focus directly. */
  bool Focus(const TSharedRef<SWidget>& Widget);

  // Painting

  /** Paints every window now and returns the main window's elements. */
  const TArray<FSlateDrawElement>& Paint();
  /** Elements of the last paint of the main window. */
  const TArray<FSlateDrawElement>& GetPaintedElements() const;
  /** Text elements of the last paint that draw exactly Text. */
  TArray<const FSlateDrawElement*> FindPaintedText(const FString& Text) const;
  /** Box elements of the last paint drawn from this brush. */
  TArray<const FSlateDrawElement*> FindPaintedBrush(const FSlateBrush* Brush) const;

private:
  bool bOwnsApplication = false;
  TSharedRef<SWindow> Window;
};

/*
 * Lets a test act on the user interface and see the outcome. The driver owns one window and
 * fetches the global FSlateApplication anew on each call; clock, routing, menus and drawn elements
 * are state of that application, not of the driver. Searches walk the widget trees without layout,
 * while geometry questions run PrepassAll and then ask the application for a path to the widget.
 * Click and Hover turn that geometry into a screen position for the plain mouse calls. Painted
 * elements come from the last draw, so a change shows up once the window is drawn again.
 */
#include "SlateTestDriver.h"

namespace
{
// A widget is added before its children, so a search that takes the first match gets an ancestor
// before its descendants and earlier siblings before later ones.
void CollectWidgets(const TSharedRef<SWidget>& Widget, TArray<TSharedRef<SWidget>>& Out)
{
  Out.Add(Widget);
  FChildren* Children = Widget->GetChildren();
  for (int32 Index = 0; Index < Children->Num(); ++Index)
  {
    const TSharedRef<SWidget> Child = Children->GetChildAt(Index);
    // Empty slots share one null widget; without this test the placeholder would appear in the
    // results once for each such slot.
    if (Child != SNullWidget::NullWidget)
    {
      CollectWidgets(Child, Out);
    }
  }
}

TSharedRef<SWindow> MakeTestWindow(const FVector2D& ViewportSize)
{
  if (!FSlateApplication::IsInitialized())
  {
    FSlateApplication::Create();
  }
  return SNew(SWindow).Title(FText::FromString(FString(u"Test"))).ClientSize(ViewportSize).ScreenPosition(FVector2D::ZeroVector);
}
}  // namespace

bool FGameInputRecorder::OnMouseButtonDown(const FPointerEvent& MouseEvent)
{
  Entries.Add(FEntry{EKind::MouseButtonDown, MouseEvent.GetEffectingButton(), MouseEvent.GetScreenSpacePosition()});
  // True marks the event as handled, so with a recorder installed a true answer from the driver's
  // input methods can mean that no widget took the input.
  return true;
}

bool FGameInputRecorder::OnMouseButtonUp(const FPointerEvent& MouseEvent)
{
  Entries.Add(FEntry{EKind::MouseButtonUp, MouseEvent.GetEffectingButton(), MouseEvent.GetScreenSpacePosition()});
  return true;
}

bool FGameInputRecorder::OnMouseMove(const FPointerEvent& MouseEvent)
{
  Entries.Add(FEntry{EKind::MouseMove, FKey(), MouseEvent.GetScreenSpacePosition()});
  return true;
}

bool FGameInputRecorder::OnMouseWheel(const FPointerEvent& MouseEvent)
{
  Entries.Add(FEntry{EKind::MouseWheel, EKeys::MouseWheelAxis, MouseEvent.GetScreenSpacePosition()});
  return true;
}

bool FGameInputRecorder::OnKeyDown(const FKeyEvent& KeyEvent)
{
  Entries.Add(FEntry{EKind::KeyDown, KeyEvent.GetKey(), FVector2D::ZeroVector});
  return true;
}

bool FGameInputRecorder::OnKeyUp(const FKeyEvent& KeyEvent)
{
  Entries.Add(FEntry{EKind::KeyUp, KeyEvent.GetKey(), FVector2D::ZeroVector});
  return true;
}

bool FGameInputRecorder::OnKeyChar(const FCharacterEvent& CharacterEvent)
{
  Entries.Add(FEntry{EKind::KeyChar, FKey(), FVector2D::ZeroVector, CharacterEvent.GetCharacter()});
  return true;
}

int32 FGameInputRecorder::Count(EKind Kind) const
{
  int32 Total = 0;
  for (const FEntry& Entry : Entries)
  {
    Total += Entry.Kind == Kind ? 1 : 0;
  }
  return Total;
}

// bOwnsApplication is declared before Window and so is set first: MakeTestWindow may create the
// application, and a later check would find it running and leave it alive after the driver.
FSlateTestDriver::FSlateTestDriver(const FVector2D& InViewportSize)
    : bOwnsApplication(!FSlateApplication::IsInitialized()), Window(MakeTestWindow(InViewportSize))
{
  GetApplication().AddWindow(Window);
}

FSlateTestDriver::~FSlateTestDriver()
{
  // If the application has already been shut down, there is nothing left to ask to close the
  // window.
  if (!FSlateApplication::IsInitialized())
  {
    return;
  }
  GetApplication().RequestDestroyWindow(Window);
  if (bOwnsApplication)
  {
    FSlateApplication::Shutdown();
  }
}

void FSlateTestDriver::SetContent(const TSharedRef<SWidget>& Content)
{
  Window->SetContent(Content);
  GetApplication().PrepassAll();
}

TSharedRef<FGameInputRecorder> FSlateTestDriver::RecordGameInput()
{
  const TSharedRef<FGameInputRecorder> Recorder = MakeShared<FGameInputRecorder>();
  GetApplication().SetGameInputHandler(Recorder);
  return Recorder;
}

void FSlateTestDriver::Tick(float DeltaTime)
{
  GetApplication().Tick(DeltaTime);
}

void FSlateTestDriver::AdvanceTime(double Seconds, float Step)
{
  checkf(Step > 0.0f, "the driver's time step must be positive");
  const double End = GetCurrentTime() + Seconds;
  while (GetCurrentTime() < End)
  {
    const double Left = End - GetCurrentTime();
    const float Delta = Left < Step ? static_cast<float>(Left) : Step;
    // A remainder too small for a float turns into 0, and ticking by 0 would leave the clock still
    // and the loop endless.
    if (Delta <= 0.0f)
    {
      break;
    }
    GetApplication().Tick(Delta);
  }
}

// Every top-level window is searched, not just the driver's own, and menus come last, so a
// window's widget precedes a menu's.
TArray<TSharedRef<SWidget>> FSlateTestDriver::FindAllWidgets() const
{
  TArray<TSharedRef<SWidget>> Found;
  for (const TSharedRef<SWindow>& TopLevel : GetApplication().GetTopLevelWindows())
  {
    CollectWidgets(TopLevel, Found);
  }
  for (const TSharedRef<FPopupMenu>& Menu : GetApplication().GetOpenMenus())
  {
    CollectWidgets(Menu->GetContent(), Found);
  }
  return Found;
}

TArray<TSharedRef<SWidget>> FSlateTestDriver::FindWidgets(const std::function<bool(const SWidget&)>& Predicate) const
{
  TArray<TSharedRef<SWidget>> Found;
  for (const TSharedRef<SWidget>& Widget : FindAllWidgets())
  {
    if (Predicate(*Widget))
    {
      Found.Add(Widget);
    }
  }
  return Found;
}

TArray<TSharedRef<SWidget>> FSlateTestDriver::FindWidgetsByType(const FName& TypeName) const
{
  return FindWidgets([&TypeName](const SWidget& Widget) { return Widget.GetType() == TypeName; });
}

TSharedPtr<SWidget> FSlateTestDriver::FindWidgetByType(const FName& TypeName) const
{
  const TArray<TSharedRef<SWidget>> Found = FindWidgetsByType(TypeName);
  return Found.Num() > 0 ? TSharedPtr<SWidget>(Found[0]) : TSharedPtr<SWidget>();
}

TSharedPtr<SWidget> FSlateTestDriver::FindWidgetByTag(const FName& Tag) const
{
  // An unset tag finds nothing; otherwise it would match the widgets that were given no tag of
  // their own.
  const TArray<TSharedRef<SWidget>> Found = FindWidgets([&Tag](const SWidget& Widget) { return !Tag.IsNone() && Widget.GetTag() == Tag; });
  return Found.Num() > 0 ? TSharedPtr<SWidget>(Found[0]) : TSharedPtr<SWidget>();
}

FString FSlateTestDriver::GetWidgetText(const SWidget& Widget)
{
  if (const STextBlock* TextBlock = dynamic_cast<const STextBlock*>(&Widget))
  {
    return TextBlock->GetText().ToString();
  }
  return FString();
}

TArray<TSharedRef<SWidget>> FSlateTestDriver::FindWidgetsByText(const FString& Text) const
{
  return FindWidgets([&Text](const SWidget& Widget) {
    // The cast is tested here too because GetWidgetText returns an empty string for other widgets,
    // which a search for empty text would then match.
    return dynamic_cast<const STextBlock*>(&Widget) != nullptr && GetWidgetText(Widget).Equals(Text, ESearchCase::CaseSensitive);
  });
}

TSharedPtr<SWidget> FSlateTestDriver::FindWidgetByText(const FString& Text) const
{
  const TArray<TSharedRef<SWidget>> Found = FindWidgetsByText(Text);
  return Found.Num() > 0 ? TSharedPtr<SWidget>(Found[0]) : TSharedPtr<SWidget>();
}

bool FSlateTestDriver::IsShown(const SWidget& Widget) const
{
  return GetGeometry(Widget).IsSet();
}

TOptional<FGeometry> FSlateTestDriver::GetGeometry(const SWidget& Widget) const
{
  GetApplication().PrepassAll();
  const FWidgetPath Path = GetApplication().FindPathToWidget(Widget);
  if (!Path.IsValid())
  {
    return TOptional<FGeometry>();
  }
  return TOptional<FGeometry>(Path.GetLastWidget().Geometry);
}

FSlateRect FSlateTestDriver::GetRect(const SWidget& Widget) const
{
  const TOptional<FGeometry> Geometry = GetGeometry(Widget);
  // A caller that must tell a hidden widget from a zero-sized one at the origin needs GetGeometry.
  return Geometry.IsSet() ? Geometry->GetClippingRect() : FSlateRect(0.0f, 0.0f, 0.0f, 0.0f);
}

TSharedPtr<SWidget> FSlateTestDriver::GetWidgetAt(const FVector2D& Position) const
{
  GetApplication().PrepassAll();
  const FWidgetPath Path = GetApplication().LocateWidgetAt(Position);
  return Path.IsValid() ? TSharedPtr<SWidget>(Path.GetLastWidget().Widget) : TSharedPtr<SWidget>();
}

bool FSlateTestDriver::MoveMouseTo(const FVector2D& Position)
{
  return GetApplication().OnMouseMove(Position);
}

bool FSlateTestDriver::MouseDown(const FVector2D& Position, const FKey& Button)
{
  return GetApplication().OnMouseDown(Button, Position);
}

bool FSlateTestDriver::MouseUp(const FVector2D& Position, const FKey& Button)
{
  return GetApplication().OnMouseUp(Button, Position);
}

bool FSlateTestDriver::ClickAt(const FVector2D& Position, const FKey& Button)
{
  MoveMouseTo(Position);
  const bool bDownHandled = MouseDown(Position, Button);
  const bool bUpHandled = MouseUp(Position, Button);
  // Both calls have run by now; joining them directly with || would skip the release after a
  // handled press.
  return bDownHandled || bUpHandled;
}

bool FSlateTestDriver::Click(const SWidget& Widget, const FKey& Button)
{
  const TOptional<FGeometry> Geometry = GetGeometry(Widget);
  if (!Geometry.IsSet())
  {
    return false;
  }
  // The event goes to whatever lies at that point, so a child or an overlapping widget may receive
  // it instead of Widget.
  return ClickAt(Geometry->GetClippingRect().GetCenter(), Button);
}

bool FSlateTestDriver::Hover(const SWidget& Widget)
{
  const TOptional<FGeometry> Geometry = GetGeometry(Widget);
  if (!Geometry.IsSet())
  {
    return false;
  }
  MoveMouseTo(Geometry->GetClippingRect().GetCenter());
  return true;
}

bool FSlateTestDriver::ScrollWheel(const FVector2D& Position, float Delta)
{
  MoveMouseTo(Position);
  return GetApplication().OnMouseWheel(Delta, Position);
}

bool FSlateTestDriver::KeyDown(const FKey& Key, uint32 CharacterCode)
{
  return GetApplication().OnKeyDown(Key, CharacterCode, false);
}

bool FSlateTestDriver::KeyUp(const FKey& Key, uint32 CharacterCode)
{
  return GetApplication().OnKeyUp(Key, CharacterCode, false);
}

bool FSlateTestDriver::PressKey(const FKey& Key, uint32 CharacterCode)
{
  const bool bDownHandled = KeyDown(Key, CharacterCode);
  const bool bUpHandled = KeyUp(Key, CharacterCode);
  return bDownHandled || bUpHandled;
}

bool FSlateTestDriver::TypeText(const FString& Text)
{
  bool bAllHandled = true;
  for (int32 Index = 0; Index < Text.Len(); ++Index)
  {
    // The call stands left of && so that later characters are still sent after an unhandled one.
    // Empty text gives true.
    bAllHandled = GetApplication().OnKeyChar(Text[Index], false) && bAllHandled;
  }
  return bAllHandled;
}

bool FSlateTestDriver::Focus(const TSharedRef<SWidget>& Widget)
{
  GetApplication().PrepassAll();
  return GetApplication().SetKeyboardFocus(Widget, EFocusCause::SetDirectly);
}

const TArray<FSlateDrawElement>& FSlateTestDriver::Paint()
{
  GetApplication().PrepassAll();
  GetApplication().DrawWindows();
  return GetPaintedElements();
}

const TArray<FSlateDrawElement>& FSlateTestDriver::GetPaintedElements() const
{
  return GetApplication().GetDrawnElements(Window).GetDrawElements();
}

TArray<const FSlateDrawElement*> FSlateTestDriver::FindPaintedText(const FString& Text) const
{
  // The pointers lead into the application's own element list, so use them before another draw
  // changes it.
  TArray<const FSlateDrawElement*> Found;
  for (const FSlateDrawElement& Element : GetPaintedElements())
  {
    if (Element.GetElementType() == FSlateDrawElement::ET_Text && Element.GetText().Equals(Text, ESearchCase::CaseSensitive))
    {
      Found.Add(&Element);
    }
  }
  return Found;
}

TArray<const FSlateDrawElement*> FSlateTestDriver::FindPaintedBrush(const FSlateBrush* Brush) const
{
  TArray<const FSlateDrawElement*> Found;
  for (const FSlateDrawElement& Element : GetPaintedElements())
  {
    // Brushes are compared by address: an equal copy of the brush does not match.
    if (Element.GetElementType() == FSlateDrawElement::ET_Box && Element.GetBrushSource() == Brush)
    {
      Found.Add(&Element);
    }
  }
  return Found;
}

/*
 * Connects the user interface application to the game's first player controller. The input handler
 * installed with the window takes events that no widget handled, updates the mouse position and
 * forwards keys and axes through InputKey and InputAxis. On the output side, the window holds one
 * overlay, and each widget added to it has two records, an overlay slot and a ViewportContent
 * entry, which must be added and removed together. CreateGameWindow and DestroyGameWindow bound
 * the life of window, overlay and handler, while the viewport and its size exist with or without a
 * window.
 */
#include "Engine/GameViewportClient.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "SlateBasics.h"
#include "UObject/CompiledIn.h"
#include "Widgets/SOverlay.h"
#include "Widgets/SWeakWidget.h"

IMPLEMENT_UCLASS(UGameViewportClient, "/Script/Engine", CLASS_None) {}

namespace
{
/** The game's way in for the input no widget handled: buttons, wheel steps and keys become key
 *  events, pointer moves the mouse axes; every pointer event also moves the viewport's mouse
 *  position. Lives as long as the viewport's window. */
class FGameViewportInputHandler : public IGameInputHandler
{
public:
  explicit FGameViewportInputHandler(UGameViewportClient& InClient) : Client(InClient) {}

  // The button goes into HeldButtons before the game sees the press and whatever the game answers,
  // because OnMouseMove depends on it to recognise a drag.
  bool OnMouseButtonDown(const FPointerEvent& MouseEvent) override
  {
    UpdateMousePosition(MouseEvent);
    HeldButtons.Add(MouseEvent.GetEffectingButton());
    return Client.InputKey(MouseEvent.GetEffectingButton(), IE_Pressed);
  }

  bool OnMouseButtonUp(const FPointerEvent& MouseEvent) override
  {
    UpdateMousePosition(MouseEvent);
    // If a widget took the press, the button is not in the set and removing it changes nothing.
    HeldButtons.Remove(MouseEvent.GetEffectingButton());
    return Client.InputKey(MouseEvent.GetEffectingButton(), IE_Released);
  }

  bool OnMouseMove(const FPointerEvent& MouseEvent) override
  {
    UpdateMousePosition(MouseEvent);
    // With the cursor shown the pointer is for pointing: the view turns only while a button
    // pressed over the scene is held (a drag); with it hidden every movement turns.
    if (IsCursorShown() && HeldButtons.Num() == 0)
    {
      // The mouse position is already up to date here; only the axis events are held back.
      return false;
    }
    const FVector2D Delta = MouseEvent.GetCursorDelta();
    bool bHandled = false;
    if (Delta.X != 0.0f)
    {
      // The |= form does not short-circuit, so the Y movement is still sent when the game has
      // handled X. A zero delta sends no event.
      bHandled |= Client.InputAxis(EKeys::MouseX, Delta.X);
    }
    // Screen Y grows downwards; the mouse's Y axis is positive upwards.
    if (Delta.Y != 0.0f)
    {
      // Moving the mouse 5 pixels up the screen gives Delta.Y = -5 and sends MouseY +5.
      bHandled |= Client.InputAxis(EKeys::MouseY, -Delta.Y);
    }
    return bHandled;
  }

  bool OnMouseWheel(const FPointerEvent& MouseEvent) override
  {
    UpdateMousePosition(MouseEvent);
    const float WheelDelta = MouseEvent.GetWheelDelta();
    if (WheelDelta == 0.0f)
    {
      return false;
    }
    const FKey& Step = WheelDelta > 0.0f ? EKeys::MouseScrollUp : EKeys::MouseScrollDown;
    // The axis carries the signed amount, while the key only tells the direction. A wheel step has
    // no held state, so its press is followed at once by the release, or the key would stay down.
    // A delta of -1 sends the axis -1, then MouseScrollDown pressed and released.
    bool bHandled = Client.InputAxis(EKeys::MouseWheelAxis, WheelDelta);
    bHandled |= Client.InputKey(Step, IE_Pressed);
    bHandled |= Client.InputKey(Step, IE_Released);
    return bHandled;
  }

  bool OnKeyDown(const FKeyEvent& KeyEvent) override
  {
    return Client.InputKey(KeyEvent.GetKey(), KeyEvent.IsRepeat() ? IE_Repeat : IE_Pressed);
  }

  bool OnKeyUp(const FKeyEvent& KeyEvent) override { return Client.InputKey(KeyEvent.GetKey(), IE_Released); }

  /** Characters are text input for widgets; the game takes keys. */
  bool OnKeyChar(const FCharacterEvent&) override { return false; }

private:
  // Without an engine, world or player controller the cursor counts as hidden.
  bool IsCursorShown() const
  {
    UWorld* World = GEngine ? GEngine->GetGameWorld() : nullptr;
    const APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
    return Player && Player->bShowMouseCursor;
  }

  // Turns screen coordinates into window ones: with the window at (100, 50), a pointer at (340,
  // 250) is stored as (240, 200). Without a window the screen position is used as it is.
  void UpdateMousePosition(const FPointerEvent& MouseEvent)
  {
    const TSharedPtr<SWindow> Window = Client.GetWindow();
    const FVector2D Origin = Window.IsValid() ? Window->GetPositionInScreen() : FVector2D::ZeroVector;
    Client.SetMousePosition(MouseEvent.GetScreenSpacePosition() - Origin);
  }

  UGameViewportClient& Client;
  /** The buttons pressed over the scene and not released yet. */
  TSet<FKey> HeldButtons;
};
}  // namespace

bool FViewport::ReadPixels(TArray<FColor>& OutImageData, FReadSurfaceDataFlags /*InFlags*/, FIntRect InRect)
{
  OutImageData.Reset();
  const FIntRect Whole(FIntPoint(0, 0), Size);
  if (InRect == FIntRect(0, 0, 0, 0))
  {
    // Only the all-zero rectangle is widened to the whole surface.
    InRect = Whole;
  }
  // A rectangle outside the surface would read past the pixels.
  if (InRect.IsEmpty() || InRect.Min.X < 0 || InRect.Min.Y < 0 || InRect.Max.X > Size.X || InRect.Max.Y > Size.Y)
  {
    return false;
  }
  TArray<FColor> Surface;
  // The count must match the viewport's area, because the row arithmetic below indexes Surface by
  // Size and not by its own length.
  if (!ReadWholeSurface(Surface) || Surface.Num() != Whole.Area())
  {
    return false;
  }
  if (InRect == Whole)
  {
    // A whole read hands the array over without copying its pixels.
    OutImageData = std::move(Surface);
    return true;
  }
  OutImageData.Reserve(static_cast<int32>(InRect.Area()));
  for (int32 Y = InRect.Min.Y; Y < InRect.Max.Y; ++Y)
  {
    for (int32 X = InRect.Min.X; X < InRect.Max.X; ++X)
    {
      // Max is exclusive. In a surface 1280 wide, the pixel at X 10, Y 2 is element 2 * 1280 + 10
      // = 2570.
      OutImageData.Add(Surface[Y * Size.X + X]);
    }
  }
  return true;
}

UGameViewportClient::UGameViewportClient()
{
  // The size and mouse methods use Viewport without a null check, so it has to point at a viewport
  // from construction on.
  Viewport = &OwnViewport;
}

UGameViewportClient::~UGameViewportClient()
{
  DestroyGameWindow();
}

void UGameViewportClient::SetViewport(FViewport* InViewport)
{
  // The size is read from the outgoing viewport and carried over to the new one, so the outgoing
  // one must still be alive. An owner therefore passes null here before it destroys its viewport.
  const FIntPoint Size = Viewport->GetSizeXY();
  Viewport = InViewport ? InViewport : &OwnViewport;
  Viewport->SetSizeXY(Size);
}

void UGameViewportClient::GetViewportSize(FVector2D& OutViewportSize) const
{
  OutViewportSize = FVector2D(Viewport->GetSizeXY());
}

void UGameViewportClient::SetViewportSize(FIntPoint NewSize)
{
  // The size is kept even without a window; CreateGameWindow takes it from the viewport later.
  Viewport->SetSizeXY(NewSize);
  if (Window.IsValid())
  {
    Window->Resize(FVector2D(NewSize));
  }
}

void UGameViewportClient::CreateGameWindow()
{
  if (Window.IsValid() || !FSlateApplication::IsInitialized())
  {
    return;
  }
  SAssignNew(Window, SWindow).ClientSize(FVector2D(Viewport->GetSizeXY()))[SAssignNew(ViewportOverlay, SOverlay)];
  FSlateApplication::Get().AddWindow(Window.ToSharedRef());
  InputHandler = MakeShared<FGameViewportInputHandler>(*this);
  // The handler keeps a reference to this client, so DestroyGameWindow has to take it out of the
  // application before the client is gone; the destructor calls it for that reason.
  FSlateApplication::Get().SetGameInputHandler(InputHandler);
}

void UGameViewportClient::DestroyGameWindow()
{
  RemoveAllViewportWidgets();
  if (Window.IsValid() && FSlateApplication::IsInitialized())
  {
    FSlateApplication& Application = FSlateApplication::Get();
    Application.RequestDestroyWindow(Window.ToSharedRef());
    // Another handler may have been installed since; that one is left in place.
    if (Application.GetGameInputHandler() == InputHandler)
    {
      Application.SetGameInputHandler(nullptr);
    }
  }
  // The pointers are dropped even when no application runs any more, and a null Window is what
  // lets CreateGameWindow build a new one.
  Window.Reset();
  ViewportOverlay.Reset();
  InputHandler.Reset();
}

void UGameViewportClient::AddViewportWidgetContent(TSharedRef<SWidget> Content, const int32 ZOrder)
{
  CreateGameWindow();
  RemoveExpiredContent();
  // With no application there is no overlay, and the content is dropped without being recorded.
  if (!ViewportOverlay.IsValid())
  {
    return;
  }
  for (const FViewportContent& Entry : ViewportContent)
  {
    if (Entry.Content.Pin() == Content)
    {
      return;
    }
  }
  // The overlay owns only the weak wrapper, never the content. The entry keeps the wrapper too,
  // since RemoveSlot needs it to find the slot after the content itself has gone.
  TSharedRef<SWidget> WeakWidget = SNew(SWeakWidget).PossiblyNullContent(Content);
  ViewportOverlay->AddSlot(ZOrder)[WeakWidget];
  ViewportContent.Add(FViewportContent{Content, WeakWidget});
}

void UGameViewportClient::RemoveViewportWidgetContent(TSharedRef<SWidget> Content)
{
  for (int32 Index = 0; Index < ViewportContent.Num(); ++Index)
  {
    // An expired entry pins to null, which cannot equal Content, so it is passed over here and
    // cleared by the sweep at the end.
    if (ViewportContent[Index].Content.Pin() == Content)
    {
      if (ViewportOverlay.IsValid())
      {
        ViewportOverlay->RemoveSlot(ViewportContent[Index].WeakWidget);
      }
      ViewportContent.RemoveAt(Index);
      break;
    }
  }
  RemoveExpiredContent();
}

void UGameViewportClient::RemoveAllViewportWidgets()
{
  if (ViewportOverlay.IsValid())
  {
    ViewportOverlay->ClearChildren();
  }
  ViewportContent.Reset();
}

void UGameViewportClient::RemoveExpiredContent()
{
  // Walks backwards so that RemoveAt shifts only entries already visited: removing entry 2 of 5
  // moves entries 3 and 4, which were checked before it.
  for (int32 Index = ViewportContent.Num() - 1; Index >= 0; --Index)
  {
    if (!ViewportContent[Index].Content.IsValid())
    {
      if (ViewportOverlay.IsValid())
      {
        ViewportOverlay->RemoveSlot(ViewportContent[Index].WeakWidget);
      }
      ViewportContent.RemoveAt(Index);
    }
  }
}

bool UGameViewportClient::GetMousePosition(FVector2D& MousePosition) const
{
  if (!bHasMousePosition)
  {
    // MousePosition is left untouched in this case.
    return false;
  }
  MousePosition = MousePositionPixels;
  return true;
}

void UGameViewportClient::SetMousePosition(const FVector2D& MousePosition)
{
  const FIntPoint Size = Viewport->GetSizeXY();
  // The right and bottom edges are outside: at 1280 x 720, X = 1279 counts as inside and X = 1280
  // does not. The position is stored either way, and the flag decides whether GetMousePosition
  // reports it.
  bHasMousePosition = MousePosition.X >= 0.0f && MousePosition.Y >= 0.0f && MousePosition.X < Size.X &&
                      MousePosition.Y < Size.Y;
  MousePositionPixels = MousePosition;
}

// Without an engine, world or player controller the event counts as unhandled, which the input
// handler passes back to its caller. InputAxis follows the same rule.
bool UGameViewportClient::InputKey(const FKey& Key, EInputEvent EventType, float AmountDepressed)
{
  const UWorld* World = GEngine ? GEngine->GetGameWorld() : nullptr;
  APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
  return Controller && Controller->InputKey(Key, EventType, AmountDepressed);
}

bool UGameViewportClient::InputAxis(const FKey& Key, float Delta)
{
  const UWorld* World = GEngine ? GEngine->GetGameWorld() : nullptr;
  APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
  return Controller && Controller->InputAxis(Key, Delta);
}

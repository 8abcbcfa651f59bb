// UGameViewportClient and FViewport: the surface the game is drawn into and where the platform's
// input for the game arrives. The renderer draws into the viewport (and subclasses FViewport to
// read its pixels back). The game's widgets live in the viewport's window, over the 3D view, in an
// overlay ordered by Z-order; the user interface passes on the pointer and key events they did not
// handle, which reach the first player controller.
#pragma once

#include "Engine/EngineBaseTypes.h"
#include "Engine/ReadSurfaceData.h"
#include "InputCoreTypes.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/IntRect.h"
#include "Math/Vector2D.h"
#include "Templates/SharedPointer.h"
#include "UObject/Object.h"

class FRHICommandListImmediate;
class IGameInputHandler;
class SOverlay;
class SWidget;
class SWindow;

class FViewport
{
public:
  explicit FViewport(FIntPoint InSize = FIntPoint(1280, 720)) : Size(InSize) {}
  virtual ~FViewport() = default;

  FIntPoint GetSizeXY() const { return Size; }
  void SetSizeXY(FIntPoint NewSize) { Size = NewSize; }

  /** The viewport's pixels inside InRect, row by row from the top (InRect.Width() colours a row);
   *  an empty rectangle (the default, all zero) stands for the whole viewport. False, with
   *  OutImageData empty, when no renderer draws the viewport or InRect does not lie inside it. */
  bool ReadPixels(TArray<FColor>& OutImageData, FReadSurfaceDataFlags InFlags = FReadSurfaceDataFlags(),
                  FIntRect InRect = FIntRect(0, 0, 0, 0));

  /** Bracket one frame drawn into the viewport on the render thread. The renderer draws each
   *  read-back and each frame whole, so there is nothing to prepare or finish: they exist so that
   *  render commands keep the engine's shape. */
  virtual void BeginRenderFrame(FRHICommandListImmediate& /*RHICmdList*/) {}
  virtual void EndRenderFrame(FRHICommandListImmediate& /*RHICmdList*/, bool /*bShouldPresent*/, bool /*bLockToVsync*/) {}

  /** While on, high-resolution screenshots are written under InFilename without a notice; the
   *  viewport that draws them takes the setting (none does without a renderer). */
  virtual void SetSilentScreenshots(bool /*bInSilent*/, const FString& /*InFilename*/) {}

protected:
  /** The whole viewport's pixels (GetSizeXY().X x .Y, rows from the top); false when no renderer
   *  draws it. */
  virtual bool ReadWholeSurface(TArray<FColor>& /*OutImageData*/) { return false; }

private:
  FIntPoint Size;
};

class UGameViewportClient : public UObject
{
  GENERATED_BODY(UGameViewportClient, UObject)

public:
  UGameViewportClient();
  ~UGameViewportClient() override;

  /** The viewport drawn into (one of its own unless a renderer sets its own). */
  FViewport* Viewport = nullptr;
  /** Replaces the viewport (kept, not owned; null restores the viewport of its own). */
  void SetViewport(FViewport* InViewport);

  void GetViewportSize(FVector2D& OutViewportSize) const;
  /** Resizes the viewport and its window's client area. */
  void SetViewportSize(FIntPoint NewSize);

  /** Makes the viewport's window (client area of the viewport's size, its content an overlay) in
   *  the user interface application and installs the game's input handler there. Does nothing
   *  while no application runs or when the window exists. */
  void CreateGameWindow();
  /** Removes the window and the input handler from the application. */
  void DestroyGameWindow();
  /** The viewport's window; null while there is none. */
  TSharedPtr<SWindow> GetWindow() const { return Window; }

  /** Shows Content over the game in the viewport's overlay; a higher ZOrder is on top. The content
   *  is held weakly: once its owner releases it, it is gone from the viewport. Content added twice
   *  stays once, at its first ZOrder. */
  void AddViewportWidgetContent(TSharedRef<SWidget> Content, const int32 ZOrder = 0);
  void RemoveViewportWidgetContent(TSharedRef<SWidget> Content);
  void RemoveAllViewportWidgets();

  /** Where the mouse is over the viewport, in pixels; false when it is outside. */
  bool GetMousePosition(FVector2D& MousePosition) const;
  void SetMousePosition(const FVector2D& MousePosition);
  void ClearMousePosition() { bHasMousePosition = false; }

  /** A key event for the game (after the user interface left it unhandled). */
  bool InputKey(const FKey& Key, EInputEvent EventType, float AmountDepressed = 1.0f);
  /** An axis movement for the game (mouse X and Y deltas). */
  bool InputAxis(const FKey& Key, float Delta);

private:
  struct FViewportContent
  {
    TWeakPtr<SWidget> Content;
    /** The SWeakWidget that shows it in the overlay. */
    TSharedRef<SWidget> WeakWidget;
  };

  /** Drops the entries (and overlay slots) whose content has gone. */
  void RemoveExpiredContent();

  FViewport OwnViewport;
  TSharedPtr<SWindow> Window;
  TSharedPtr<SOverlay> ViewportOverlay;
  /** Each shown content and the weak widget that holds it. */
  TArray<FViewportContent> ViewportContent;
  TSharedPtr<IGameInputHandler> InputHandler;
  FVector2D MousePositionPixels = FVector2D(0.0f, 0.0f);
  bool bHasMousePosition = false;
};

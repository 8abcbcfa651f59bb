// UGameViewportClient and FViewport: the surface the game is drawn into and where the platform's
// input for the game arrives. The renderer draws into the viewport (and subclasses FViewport to
// read its pixels back); the user interface passes on the pointer and key events it did not
// handle, which reach the first player controller.
#pragma once

#include "Engine/EngineBaseTypes.h"
#include "InputCoreTypes.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/Vector2D.h"
#include "UObject/Object.h"

class FViewport
{
public:
  explicit FViewport(FIntPoint InSize = FIntPoint(1280, 720)) : Size(InSize) {}
  virtual ~FViewport() = default;

  FIntPoint GetSizeXY() const { return Size; }
  void SetSizeXY(FIntPoint NewSize) { Size = NewSize; }

  /** The viewport's pixels, row by row from the top; false when no renderer draws it. */
  virtual bool ReadPixels(TArray<FColor>& /*OutImageData*/) { return false; }

  /** While on, high-resolution screenshots are written under InFilename without a notice; the
   *  viewport that draws them takes the setting (none does without a renderer). */
  virtual void SetSilentScreenshots(bool /*bInSilent*/, const FString& /*InFilename*/) {}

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
  void SetViewportSize(FIntPoint NewSize);

  /** Where the mouse is over the viewport, in pixels; false when it is outside. */
  bool GetMousePosition(FVector2D& MousePosition) const;
  void SetMousePosition(const FVector2D& MousePosition);
  void ClearMousePosition() { bHasMousePosition = false; }

  /** A key event for the game (after the user interface left it unhandled). */
  bool InputKey(const FKey& Key, EInputEvent EventType, float AmountDepressed = 1.0f);
  /** An axis movement for the game (mouse X and Y deltas). */
  bool InputAxis(const FKey& Key, float Delta);

private:
  FViewport OwnViewport;
  FVector2D MousePositionPixels = FVector2D(0.0f, 0.0f);
  bool bHasMousePosition = false;
};

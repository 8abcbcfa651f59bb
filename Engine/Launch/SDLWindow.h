// FSDLWindow: the program's window on SDL2 with an OpenGL 3.3 core context. It shows each frame's
// picture scaled to the window's drawable size and presents it with vsync, turns SDL's events
// into the user interface's input, and follows the game's requests: the title, the position,
// the size and full screen or windowed mode.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/Vector2D.h"
#include "RHI.h"

class FSDLWindow
{
public:
  ~FSDLWindow();

  /** Opens the window (client area Size) and its context. False, with the reason, when there is
   *  no display or the context cannot be made. */
  bool Create(const FString& Title, FIntPoint Size, bool bFullscreen, FString& OutError);

  /** Handles the pending events without waiting: input goes to the user interface's routing, a
   *  size change to OnResized. False once the window was closed. */
  bool PumpEvents();
  /** True once the display's connection is gone (its server ended): nothing can be shown any
   *  more, and the window cannot even be closed through it. */
  bool HasLostDisplay() const;
  /** True while a window presents on a display that went away (the presenting never returns
   *  then). Safe in a signal handler. */
  static bool IsPresentingOnLostDisplay();
  /** Lets go of a window whose display is gone without speaking to that display again. */
  void Abandon();
  /** Shows Pixels (Size.X by Size.Y, rows from the top) over the whole window and presents. */
  void Present(const TArray<FColor>& Pixels, FIntPoint Size);

  void SetTitle(const FString& Title);
  void MoveTo(const FVector2D& Position);
  /** The client area's size and the mode; a full-screen size takes the display mode closest to it. */
  void SetMode(FIntPoint Size, bool bFullscreen);
  FIntPoint GetSize() const;
  /** The top-left corner of the display the window is on. */
  FVector2D GetDisplayOrigin() const;
  bool IsMinimized() const;
  /** Whether the mouse pointer is shown over the window. */
  void ShowCursor(bool bShow);

  /** The display's modes. */
  FScreenResolutionArray GetDisplayModes() const;

  /** Called with the new client size after the window was resized. */
  std::function<void(FIntPoint)> OnResized;

private:
  struct FImpl;
  FImpl* Impl = nullptr;
};

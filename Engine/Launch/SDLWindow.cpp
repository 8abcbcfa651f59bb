#include "SDLWindow.h"

#include "Application/SlateApplication.h"
#include "Containers/StringConv.h"
#include "InputCoreTypes.h"
#include "Widgets/SWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>

#include <cstdlib>
#include <SDL2/SDL_opengl.h>

namespace
{
// The few GL entry points presenting needs, loaded from the window's context.
struct FPresentGL
{
  decltype(&::glGenTextures) GenTextures = nullptr;
  decltype(&::glBindTexture) BindTexture = nullptr;
  decltype(&::glTexImage2D) TexImage2D = nullptr;
  decltype(&::glTexParameteri) TexParameteri = nullptr;
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
  PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
  decltype(&::glViewport) Viewport = nullptr;
  decltype(&::glClearColor) ClearColor = nullptr;
  decltype(&::glClear) Clear = nullptr;
  decltype(&::glDeleteTextures) DeleteTextures = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;

  template <class T>
  static bool Load(T& Function, const char* Name)
  {
    Function = reinterpret_cast<T>(SDL_GL_GetProcAddress(Name));
    return Function != nullptr;
  }

  bool LoadAll()
  {
    return Load(GenTextures, "glGenTextures") && Load(BindTexture, "glBindTexture") && Load(TexImage2D, "glTexImage2D") &&
           Load(TexParameteri, "glTexParameteri") && Load(GenFramebuffers, "glGenFramebuffers") &&
           Load(BindFramebuffer, "glBindFramebuffer") && Load(FramebufferTexture2D, "glFramebufferTexture2D") &&
           Load(BlitFramebuffer, "glBlitFramebuffer") && Load(Viewport, "glViewport") && Load(ClearColor, "glClearColor") &&
           Load(Clear, "glClear") && Load(DeleteTextures, "glDeleteTextures") &&
           Load(DeleteFramebuffers, "glDeleteFramebuffers");
  }
};

FKey KeyFromSDL(SDL_Keycode Code)
{
  if (Code >= SDLK_a && Code <= SDLK_z)
  {
    const TCHAR Name[2] = {static_cast<TCHAR>('A' + (Code - SDLK_a)), 0};
    return FKey(Name);
  }
  static const TCHAR* const Digits[] = {TEXT("Zero"), TEXT("One"), TEXT("Two"),   TEXT("Three"), TEXT("Four"),
                                        TEXT("Five"), TEXT("Six"), TEXT("Seven"), TEXT("Eight"), TEXT("Nine")};
  if (Code >= SDLK_0 && Code <= SDLK_9)
  {
    return FKey(Digits[Code - SDLK_0]);
  }
  if (Code >= SDLK_F1 && Code <= SDLK_F12)
  {
    return FKey(*FString::Printf(TEXT("F%d"), static_cast<int32>(Code - SDLK_F1 + 1)));
  }
  switch (Code)
  {
  case SDLK_BACKSPACE: return EKeys::BackSpace;
  case SDLK_TAB: return EKeys::Tab;
  case SDLK_RETURN: case SDLK_KP_ENTER: return EKeys::Enter;
  case SDLK_ESCAPE: return EKeys::Escape;
  case SDLK_SPACE: return EKeys::SpaceBar;
  case SDLK_PAGEUP: return EKeys::PageUp;
  case SDLK_PAGEDOWN: return EKeys::PageDown;
  case SDLK_END: return EKeys::End;
  case SDLK_HOME: return EKeys::Home;
  case SDLK_LEFT: return EKeys::Left;
  case SDLK_UP: return EKeys::Up;
  case SDLK_RIGHT: return EKeys::Right;
  case SDLK_DOWN: return EKeys::Down;
  case SDLK_INSERT: return EKeys::Insert;
  case SDLK_DELETE: return EKeys::Delete;
  case SDLK_LSHIFT: return EKeys::LeftShift;
  case SDLK_RSHIFT: return EKeys::RightShift;
  case SDLK_LCTRL: return EKeys::LeftControl;
  case SDLK_RCTRL: return EKeys::RightControl;
  case SDLK_LALT: return EKeys::LeftAlt;
  case SDLK_RALT: return EKeys::RightAlt;
  default: return EKeys::Invalid;
  }
}

FKey ButtonFromSDL(uint8 Button)
{
  switch (Button)
  {
  case SDL_BUTTON_LEFT: return EKeys::LeftMouseButton;
  case SDL_BUTTON_RIGHT: return EKeys::RightMouseButton;
  case SDL_BUTTON_MIDDLE: return EKeys::MiddleMouseButton;
  default: return EKeys::Invalid;
  }
}

/** SDL's window-relative point in the user interface's screen space (the window's origin there). */
FVector2D ToScreen(int X, int Y)
{
  FVector2D Origin(0.0f, 0.0f);
  if (const TSharedPtr<SWindow> Active = FSlateApplication::Get().GetActiveTopLevelWindow())
  {
    Origin = Active->GetPositionInScreen();
  }
  return Origin + FVector2D(static_cast<float>(X), static_cast<float>(Y));
}
}  // namespace

struct FSDLWindow::FImpl
{
  SDL_Window* Window = nullptr;
  SDL_GLContext Context = nullptr;
  FPresentGL GL;
  GLuint Texture = 0;
  GLuint Framebuffer = 0;
  FString Title;
  FVector2D Position = FVector2D(-1.0f, -1.0f);
  // The window's X display connection; null when the window is not on X.
  xcb_connection_t* DisplayConnection = nullptr;
};

FSDLWindow::~FSDLWindow()
{
  if (!Impl)
  {
    return;
  }
  if (Impl->Context)
  {
    SDL_GL_MakeCurrent(Impl->Window, Impl->Context);
    if (Impl->Texture)
    {
      Impl->GL.DeleteTextures(1, &Impl->Texture);
    }
    if (Impl->Framebuffer)
    {
      Impl->GL.DeleteFramebuffers(1, &Impl->Framebuffer);
    }
    SDL_GL_DeleteContext(Impl->Context);
  }
  if (Impl->Window)
  {
    SDL_DestroyWindow(Impl->Window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  delete Impl;
}

bool FSDLWindow::Create(const FString& Title, FIntPoint Size, bool bFullscreen, FString& OutError)
{
  // The window's context is an EGL one, as the renderer's is, so that one thread can switch
  // between the two (a thread may not hold contexts of two window-system interfaces in turn).
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  // The program handles its termination signals itself (the engine loop ends the run on them).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only a real display counts: SDL would otherwise fall back to its off-screen drivers, and the
  // program would draw into a window nobody sees.
  const char* X11Display = std::getenv("DISPLAY");
  if (std::getenv("SDL_VIDEODRIVER") == nullptr)
  {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, X11Display && *X11Display ? "x11" : "wayland");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
  {
    OutError = FString::Printf(TEXT("No display for a window: %s"), *FromUtf8(SDL_GetError()));
    return false;
  }
  Impl = new FImpl();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 Flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
  if (bFullscreen)
  {
    Flags |= SDL_WINDOW_FULLSCREEN;
  }
  Impl->Window = SDL_CreateWindow(ToUtf8(Title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Size.X, Size.Y, Flags);
  if (!Impl->Window)
  {
    OutError = FString::Printf(TEXT("The window cannot be made: %s"), *FromUtf8(SDL_GetError()));
    return false;
  }
  Impl->Title = Title;
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (SDL_GetWindowWMInfo(Impl->Window, &Info) && Info.subsystem == SDL_SYSWM_X11)
  {
    Impl->DisplayConnection = XGetXCBConnection(Info.info.x11.display);
  }
  Impl->Context = SDL_GL_CreateContext(Impl->Window);
  if (!Impl->Context)
  {
    OutError = FString::Printf(TEXT("No OpenGL 3.3 core context for the window: %s"), *FromUtf8(SDL_GetError()));
    return false;
  }
  if (!Impl->GL.LoadAll())
  {
    OutError = TEXT("The window's OpenGL context lacks the functions to present a picture");
    return false;
  }
  // vsync where the driver offers it; presenting never waits longer than a refresh.
  SDL_GL_SetSwapInterval(1);
  Impl->GL.GenTextures(1, &Impl->Texture);
  Impl->GL.GenFramebuffers(1, &Impl->Framebuffer);
  SDL_GL_MakeCurrent(Impl->Window, nullptr);
  return true;
}

bool FSDLWindow::PumpEvents()
{
  bool bOpen = true;
  const bool bApp = FSlateApplication::IsInitialized();
  SDL_Event Event;
  while (SDL_PollEvent(&Event))
  {
    switch (Event.type)
    {
    case SDL_QUIT:
      bOpen = false;
      break;
    case SDL_WINDOWEVENT:
      if (Event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && OnResized)
      {
        OnResized(FIntPoint(Event.window.data1, Event.window.data2));
      }
      else if (Event.window.event == SDL_WINDOWEVENT_CLOSE)
      {
        bOpen = false;
      }
      break;
    case SDL_MOUSEMOTION:
      if (bApp)
      {
        FSlateApplication::Get().OnMouseMove(ToScreen(Event.motion.x, Event.motion.y));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
      const FKey Button = ButtonFromSDL(Event.button.button);
      if (bApp && Button.IsValid())
      {
        const FVector2D At = ToScreen(Event.button.x, Event.button.y);
        FSlateApplication::Get().OnMouseMove(At);
        if (Event.type == SDL_MOUSEBUTTONDOWN)
        {
          FSlateApplication::Get().OnMouseDown(Button, At);
        }
        else
        {
          FSlateApplication::Get().OnMouseUp(Button, At);
        }
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      if (bApp)
      {
        int X = 0;
        int Y = 0;
        SDL_GetMouseState(&X, &Y);
        FSlateApplication::Get().OnMouseWheel(static_cast<float>(Event.wheel.y), ToScreen(X, Y));
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
      const FKey Key = KeyFromSDL(Event.key.keysym.sym);
      if (bApp && Key.IsValid())
      {
        const uint32 Character = Event.key.keysym.sym < 128 ? static_cast<uint32>(Event.key.keysym.sym) : 0;
        if (Event.type == SDL_KEYDOWN)
        {
          FSlateApplication::Get().OnKeyDown(Key, Character, Event.key.repeat != 0);
        }
        else
        {
          FSlateApplication::Get().OnKeyUp(Key, Character, false);
        }
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (bApp)
      {
        // Typed text arrives as UTF-8; each UTF-16 unit goes to the focused widget.
        const FString Text = FromUtf8(Event.text.text);
        for (int32 Index = 0; Index < Text.Len(); ++Index)
        {
          FSlateApplication::Get().OnKeyChar(Text[Index]);
        }
      }
      break;
    default:
      break;
    }
  }
  return bOpen;
}

namespace
{
// The display connection a picture is being presented on, while it is.
std::atomic<xcb_connection_t*> GPresentingOn{nullptr};
}  // namespace

bool FSDLWindow::HasLostDisplay() const
{
  if (!Impl || !Impl->DisplayConnection)
  {
    return false;
  }
  if (xcb_connection_has_error(Impl->DisplayConnection) != 0)
  {
    return true;
  }
  // The connection notices a server that ended only at its next read or write, and presenting
  // on a broken connection never returns (the driver sends the picture in pieces of the
  // connection's largest request, which is then nothing), so the socket is looked at first: a
  // server that ended leaves it hung up, or readable with nothing to read.
  const int Socket = xcb_get_file_descriptor(Impl->DisplayConnection);
  pollfd Poll = {Socket, POLLIN, 0};
  if (Socket < 0 || poll(&Poll, 1, 0) <= 0)
  {
    return false;
  }
  if ((Poll.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
  {
    return true;
  }
  char Byte = 0;
  return recv(Socket, &Byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

bool FSDLWindow::IsPresentingOnLostDisplay()
{
  xcb_connection_t* Connection = GPresentingOn.load();
  return Connection && xcb_connection_has_error(Connection) != 0;
}

void FSDLWindow::Abandon()
{
  // Every SDL call on the window would speak to the dead display (and Xlib ends the process
  // on a broken connection), so the window, its context and SDL's video stay as they are.
  delete Impl;
  Impl = nullptr;
}

void FSDLWindow::Present(const TArray<FColor>& Pixels, FIntPoint Size)
{
  if (SDL_GL_MakeCurrent(Impl->Window, Impl->Context) != 0)
  {
    return;
  }
  int DrawX = 0;
  int DrawY = 0;
  SDL_GL_GetDrawableSize(Impl->Window, &DrawX, &DrawY);
  FPresentGL& GL = Impl->GL;
  GL.BindFramebuffer(GL_FRAMEBUFFER, 0);
  GL.Viewport(0, 0, DrawX, DrawY);
  GL.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  GL.Clear(GL_COLOR_BUFFER_BIT);
  if (Size.X > 0 && Size.Y > 0 && Pixels.Num() == Size.X * Size.Y)
  {
    GL.BindTexture(GL_TEXTURE_2D, Impl->Texture);
    GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // FColor is B, G, R, A in memory.
    GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Size.X, Size.Y, 0, GL_BGRA, GL_UNSIGNED_BYTE, Pixels.GetData());
    GL.BindFramebuffer(GL_READ_FRAMEBUFFER, Impl->Framebuffer);
    GL.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Impl->Texture, 0);
    GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Rows come from the top; GL's come from the bottom, so the blit flips.
    GL.BlitFramebuffer(0, 0, Size.X, Size.Y, 0, DrawY, DrawX, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    GL.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  }
  GPresentingOn.store(Impl->DisplayConnection);
  SDL_GL_SwapWindow(Impl->Window);
  GPresentingOn.store(nullptr);
  // The renderer's context becomes current on this thread next; this one lets go first.
  SDL_GL_MakeCurrent(Impl->Window, nullptr);
}

void FSDLWindow::SetTitle(const FString& Title)
{
  if (Title != Impl->Title)
  {
    Impl->Title = Title;
    SDL_SetWindowTitle(Impl->Window, ToUtf8(Title).c_str());
  }
}

void FSDLWindow::MoveTo(const FVector2D& Position)
{
  if (Position != Impl->Position)
  {
    Impl->Position = Position;
    SDL_SetWindowPosition(Impl->Window, static_cast<int>(Position.X), static_cast<int>(Position.Y));
  }
}

void FSDLWindow::SetMode(FIntPoint Size, bool bFullscreen)
{
  if (bFullscreen)
  {
    SDL_DisplayMode Wanted = {};
    Wanted.w = Size.X;
    Wanted.h = Size.Y;
    SDL_DisplayMode Closest = {};
    if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(Impl->Window), &Wanted, &Closest))
    {
      SDL_SetWindowDisplayMode(Impl->Window, &Closest);
    }
    // Placed at the display's corner first: without a window manager nothing else moves it.
    Impl->Position = GetDisplayOrigin();
    SDL_SetWindowPosition(Impl->Window, static_cast<int>(Impl->Position.X), static_cast<int>(Impl->Position.Y));
    SDL_SetWindowSize(Impl->Window, Size.X, Size.Y);
    SDL_SetWindowFullscreen(Impl->Window, SDL_WINDOW_FULLSCREEN);
  }
  else
  {
    SDL_SetWindowFullscreen(Impl->Window, 0);
    SDL_SetWindowSize(Impl->Window, Size.X, Size.Y);
  }
}

FIntPoint FSDLWindow::GetSize() const
{
  int X = 0;
  int Y = 0;
  SDL_GetWindowSize(Impl->Window, &X, &Y);
  return FIntPoint(X, Y);
}

FVector2D FSDLWindow::GetDisplayOrigin() const
{
  SDL_Rect Bounds = {};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(Impl->Window), &Bounds) != 0)
  {
    return FVector2D(0.0f, 0.0f);
  }
  return FVector2D(static_cast<float>(Bounds.x), static_cast<float>(Bounds.y));
}

bool FSDLWindow::IsMinimized() const
{
  return (SDL_GetWindowFlags(Impl->Window) & SDL_WINDOW_MINIMIZED) != 0;
}

void FSDLWindow::ShowCursor(bool bShow)
{
  SDL_ShowCursor(bShow ? SDL_ENABLE : SDL_DISABLE);
}

FScreenResolutionArray FSDLWindow::GetDisplayModes() const
{
  FScreenResolutionArray Modes;
  const int Display = Impl && Impl->Window ? SDL_GetWindowDisplayIndex(Impl->Window) : 0;
  const int Count = SDL_GetNumDisplayModes(Display);
  for (int Index = 0; Index < Count; ++Index)
  {
    SDL_DisplayMode Mode = {};
    if (SDL_GetDisplayMode(Display, Index, &Mode) == 0)
    {
      Modes.Add(FScreenResolutionRHI{static_cast<uint32>(Mode.w), static_cast<uint32>(Mode.h), static_cast<uint32>(Mode.refresh_rate)});
    }
  }
  return Modes;
}

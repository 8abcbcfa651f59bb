/*
 * Builds and tears down an OpenGL context that has no surface, on an EGL display counted across
 * the process. Create goes from client extensions to display, API, config and context, then makes
 * it current and loads the GL pointers. It stores the display and the context as soon as it has
 * each, so after a failure halfway the destructor releases just what was obtained. The destructor
 * gives back one use of the display, so call Create once per object.
 */
#include "Private/GLContext.h"

#include "Private/GLApi.h"

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>

namespace
{
// The surfaceless display is one per process and shared by every context; it is initialised with
// the first context and terminated with the last, so that one renderer's end leaves the others be.
std::mutex GDisplayLock;
// Read and changed only under GDisplayLock.
int32 GDisplayUsers = 0;

bool HasExtension(const char* Extensions, const char* Name)
{
  // Compares whole words, since one extension's name can begin another's: EGL_EXT_platform (16
  // characters) must not match EGL_EXT_platform_base (21). A null list gives false.
  const SIZE_T Length = std::strlen(Name);
  for (const char* At = Extensions; At != nullptr && *At != '\0';)
  {
    const char* End = std::strchr(At, ' ');
    const SIZE_T WordLength = End ? static_cast<SIZE_T>(End - At) : std::strlen(At);
    if (WordLength == Length && std::strncmp(At, Name, Length) == 0)
    {
      return true;
    }
    At = End ? End + 1 : nullptr;
  }
  return false;
}

// eglGetError also resets the error, so call this straight after the failing call, before further
// EGL calls.
FString EglFailure(const TCHAR* Step)
{
  return FString::Printf(TEXT("%s failed (EGL error 0x%04x)"), Step, static_cast<uint32>(eglGetError()));
}
}  // namespace

FGLContext::~FGLContext()
{
  if (Display == nullptr)
  {
    return;
  }
  const EGLDisplay EglDisplay = static_cast<EGLDisplay>(Display);
  // EGL puts off destroying a context that is still current, so it is let go first. The calling
  // thread then has no current context; another FGLContext used on it needs MakeCurrent again.
  eglMakeCurrent(EglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (Context != nullptr)
  {
    eglDestroyContext(EglDisplay, static_cast<EGLContext>(Context));
  }
  std::lock_guard<std::mutex> Guard(GDisplayLock);
  // Terminating under the lock keeps a Create on another thread from counting itself in on a
  // display that is about to end.
  if (--GDisplayUsers == 0)
  {
    eglTerminate(EglDisplay);
  }
}

bool FGLContext::Create(FString& OutError)
{
  const char* ClientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (ClientExtensions == nullptr || !HasExtension(ClientExtensions, "EGL_MESA_platform_surfaceless"))
  {
    OutError = TEXT("EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless); is Mesa's EGL installed?");
    return false;
  }

  EGLDisplay EglDisplay = EGL_NO_DISPLAY;
  {
    std::lock_guard<std::mutex> Guard(GDisplayLock);
    EglDisplay = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (EglDisplay == EGL_NO_DISPLAY)
    {
      OutError = EglFailure(TEXT("eglGetPlatformDisplay (surfaceless)"));
      return false;
    }
    if (GDisplayUsers == 0 && !eglInitialize(EglDisplay, nullptr, nullptr))
    {
      OutError = EglFailure(TEXT("eglInitialize"));
      return false;
    }
    ++GDisplayUsers;
  }
  // From here on the destructor gives back the use counted above, on the failure paths below too.
  Display = EglDisplay;

  const char* DisplayExtensions = eglQueryString(EglDisplay, EGL_EXTENSIONS);
  if (DisplayExtensions == nullptr || !HasExtension(DisplayExtensions, "EGL_KHR_surfaceless_context"))
  {
    OutError = TEXT("EGL cannot make a context current without a surface (EGL_KHR_surfaceless_context)");
    return false;
  }
  // The bound API is per thread and starts as OpenGL ES; eglCreateContext follows it.
  if (!eglBindAPI(EGL_OPENGL_API))
  {
    OutError = EglFailure(TEXT("eglBindAPI (OpenGL)"));
    return false;
  }

  // Left out, EGL_SURFACE_TYPE would default to window support; 0 asks for no kind of surface.
  const EGLint ConfigAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig Config = nullptr;
  EGLint NumConfigs = 0;
  // The call can succeed and still match nothing, hence the check of the count.
  if (!eglChooseConfig(EglDisplay, ConfigAttributes, &Config, 1, &NumConfigs) || NumConfigs < 1)
  {
    OutError = EglFailure(TEXT("eglChooseConfig (OpenGL)"));
    return false;
  }

  const EGLint ContextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      3,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  const EGLContext EglContext = eglCreateContext(EglDisplay, Config, EGL_NO_CONTEXT, ContextAttributes);
  if (EglContext == EGL_NO_CONTEXT)
  {
    OutError = EglFailure(TEXT("eglCreateContext (OpenGL 3.3 core)"));
    return false;
  }
  Context = EglContext;

  if (!MakeCurrent())
  {
    OutError = EglFailure(TEXT("eglMakeCurrent"));
    return false;
  }
  // The pointers are fetched only now because a context has to be current.
  if (const char* Missing = RendererGL::LoadGLFunctions())
  {
    OutError = FString::Printf(TEXT("the OpenGL driver lacks %s"), *FString(Missing));
    return false;
  }
  return true;
}

bool FGLContext::MakeCurrent() const
{
  const EGLDisplay EglDisplay = static_cast<EGLDisplay>(Display);
  const EGLContext EglContext = static_cast<EGLContext>(Context);
  if (EglDisplay == nullptr || EglContext == nullptr)
  {
    return false;
  }
  // Skips a needless switch, as eglMakeCurrent flushes the context it replaces.
  if (eglGetCurrentContext() == EglContext)
  {
    return true;
  }
  return eglMakeCurrent(EglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EglContext) == EGL_TRUE;
}

/*
 * Resolves the function pointers of GLApi.h through EGL the first time it is called and remembers
 * the first name that came back null, so later callers on any thread get the same answer.
 */
#include "Private/GLApi.h"

#define EGL_NO_X11
#include <EGL/egl.h>

#include <mutex>

namespace RendererGL
{
const char* LoadGLFunctions()
{
  static std::once_flag Once;
  static const char* Missing = nullptr;
  std::call_once(Once, [] {
// Keeps the earliest failure, while loading goes on through the rest of the list.
#define RENDERER_GL_LOAD(Type, Name)                                                                                   \
  Name = reinterpret_cast<Type>(eglGetProcAddress(#Name));                                                            \
  if (Name == nullptr && Missing == nullptr)                                                                           \
  {                                                                                                                    \
    Missing = #Name;                                                                                                   \
  }
    RENDERER_GL_FUNCTIONS(RENDERER_GL_LOAD)
#undef RENDERER_GL_LOAD
  });
  return Missing;
}
}  // namespace RendererGL

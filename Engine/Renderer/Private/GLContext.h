// An OpenGL 3.3 core context on EGL's surfaceless platform: no window and no display server, the
// pictures go to framebuffer objects. Mesa's llvmpipe provides it on any machine; a GPU driver
// does where one is installed.
#pragma once

#include "Containers/String.h"

class FGLContext
{
public:
  FGLContext() = default;
  ~FGLContext();
  FGLContext(const FGLContext&) = delete;
  FGLContext& operator=(const FGLContext&) = delete;

  // Makes the context, makes it current and loads the GL entry points. False, with OutError saying
  // which step failed, when any of that cannot be done.
  bool Create(FString& OutError);

  // Makes the context current on the calling thread.
  bool MakeCurrent() const;

private:
  void* Display = nullptr;
  void* Context = nullptr;
};

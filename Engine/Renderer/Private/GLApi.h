// The OpenGL 3.3 core entry points the renderer calls, as process-wide function pointers fetched
// through eglGetProcAddress once a context is current. Code that includes this header calls them
// by their usual names inside namespace RendererGL.
#pragma once

#include <GL/glcorearb.h>

// One list drives both the declaration of the pointers and their loading, so a new call needs one
// new row here and nothing else. With the row X(PFNGLENABLEPROC, glEnable), the declaring pass
// yields a variable glEnable and the loading pass assigns it the result of
// eglGetProcAddress("glEnable"). The second column is therefore turned into the lookup string and
// must match the driver's spelling exactly; the first must be the matching pointer type from
// glcorearb.h, since the loader casts to it unchecked. Each row but the last ends in a backslash;
// a dropped one cuts the list short there.
#define RENDERER_GL_FUNCTIONS(X)                                                                                      \
  X(PFNGLGETERRORPROC, glGetError)                                                                                     \
  X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                                               \
  X(PFNGLGETSTRINGPROC, glGetString)                                                                                   \
  X(PFNGLENABLEPROC, glEnable)                                                                                         \
  X(PFNGLDISABLEPROC, glDisable)                                                                                       \
  X(PFNGLVIEWPORTPROC, glViewport)                                                                                     \
  X(PFNGLCLEARCOLORPROC, glClearColor)                                                                                 \
  X(PFNGLCLEARDEPTHPROC, glClearDepth)                                                                                 \
  X(PFNGLCLEARPROC, glClear)                                                                                           \
  X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                                                   \
  X(PFNGLDEPTHMASKPROC, glDepthMask)                                                                                   \
  X(PFNGLFINISHPROC, glFinish)                                                                                         \
  X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                                               \
  X(PFNGLREADPIXELSPROC, glReadPixels)                                                                                 \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                                                                               \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                                                         \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                                               \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                                           \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                                                 \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                                           \
  X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                                                         \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                                       \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                                 \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                                       \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                                             \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                                                       \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                                         \
  X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                                     \
  X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                                               \
  X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                                     \
  X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                                                               \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                                 \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                                           \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                                 \
  X(PFNGLBUFFERDATAPROC, glBufferData)                                                                                 \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                                       \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                                                 \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                                       \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                                       \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                                               \
  X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                                                             \
  X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                                                 \
  X(PFNGLCREATESHADERPROC, glCreateShader)                                                                             \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                             \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                                           \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                                               \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                                     \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                                                                             \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                                           \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                             \
  X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                                                                 \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                               \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                             \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                                   \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                                           \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                                 \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                                 \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                                   \
  X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                                   \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                                                                                   \
  X(PFNGLUNIFORM3FPROC, glUniform3f)                                                                                   \
  X(PFNGLUNIFORM4FPROC, glUniform4f)                                                                                   \
  X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv)                                                                     \
  X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                                                     \
  X(PFNGLSCISSORPROC, glScissor)                                                                                       \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                                                                   \
  X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                                                       \
  X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)

namespace RendererGL
{
// inline (C++17) lets several source files include this header while the program still holds one
// copy of each pointer; without it the linker would report duplicate definitions. static would
// link too, but would give each source file its own set, and LoadGLFunctions would fill just the
// set of GLApi.cpp, leaving the others null. The pointers may share the names of the GL functions
// because they live in namespace RendererGL, and because glcorearb.h declares the global
// prototypes only when GL_GLEXT_PROTOTYPES is defined.
#define RENDERER_GL_DECLARE(Type, Name) inline Type Name = nullptr;
// Until LoadGLFunctions has run, each pointer is null and calling through it is undefined
// behaviour, in practice a crash. The row for glFinish becomes "inline PFNGLFINISHPROC glFinish =
// nullptr;" here. A row is also a demand on the driver: FGLContext::Create fails with the name of
// the first row that could not be fetched, so an optional entry point does not belong in this
// list. When several are missing, the order of the rows decides which one is named: with
// glBlitFramebuffer and glTexSubImage2D both absent, the message names glBlitFramebuffer.
RENDERER_GL_FUNCTIONS(RENDERER_GL_DECLARE)
#undef RENDERER_GL_DECLARE

// Fetches every entry point; needs a current context. Returns the name of the first one missing,
// or null when all were found. Safe to call again (later calls fetch nothing).
const char* LoadGLFunctions();
}  // namespace RendererGL

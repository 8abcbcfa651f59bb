// The renderer's three GLSL programs and their uniform locations: the forward pass that lights the
// meshes, the post pass that makes the 8-bit picture, and the panorama pass that unwraps a cube
// target into an equirectangular picture.
#pragma once

#include "Containers/String.h"
#include "Private/GLApi.h"

#include <string>

// Vertex attribute slots of the forward pass.
enum EMeshAttribute : GLuint
{
  MeshAttributePosition = 0,
  MeshAttributeNormal = 1,
  MeshAttributeUV = 2,
};

struct FForwardProgram
{
  GLuint Program = 0;
  GLint ViewProjection = -1;
  GLint Model = -1;
  GLint NormalMatrix = -1;
  GLint CameraPosition = -1;
  GLint SunDirection = -1;
  GLint SunColor = -1;
  GLint SkyColor = -1;
  GLint BaseColor = -1;
  GLint BaseTexture = -1;
  GLint Saturation = -1;
  GLint NormalIntensity = -1;
  GLint UvScale = -1;
  GLint UvRotation = -1;
  GLint Highlight = -1;
};

struct FPostProgram
{
  GLuint Program = 0;
  GLint SceneColor = -1;
  GLint SceneDepth = -1;
  GLint TexelSize = -1;
  GLint ProjectionScale = -1;
  GLint Exposure = -1;
  GLint Saturation = -1;
  GLint Contrast = -1;
  GLint Vignette = -1;
  GLint AmbientOcclusion = -1;
};

struct FPanoramaProgram
{
  GLuint Program = 0;
  GLint Cube = -1;
  GLint OutputSize = -1;
  GLint Forward = -1;
  GLint Right = -1;
};

struct FGLPrograms
{
  FForwardProgram Forward;
  FPostProgram Post;
  FPanoramaProgram Panorama;

  // Compiles and links all three; false with the compiler's log in OutError on failure.
  bool Create(FString& OutError);
  void Destroy();
};

/** Compiles and links a program of two stages; 0, with the reason, when either fails. */
GLuint LinkGLProgram(const std::string& VertexSource, const std::string& FragmentSource, FString& OutError);

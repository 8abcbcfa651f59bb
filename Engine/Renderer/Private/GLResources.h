// GPU copies of the scene's meshes and textures, kept while their sources live, and the render
// targets of the passes.
#pragma once

#include "Private/GLApi.h"
#include "RenderScene.h"

#include <unordered_map>

// A mesh's vertex and index buffers.
struct FGLMesh
{
  GLuint VertexArray = 0;
  GLuint VertexBuffer = 0;
  GLuint IndexBuffer = 0;
  int32 NumIndices = 0;
};

// The GPU copies, found by the address of their source and dropped once the source is gone (its
// last shared reference released), so that a new object at the same address is never mistaken for
// the old one.
class FGLResourceCache
{
public:
  FGLResourceCache() = default;
  ~FGLResourceCache();
  FGLResourceCache(const FGLResourceCache&) = delete;
  FGLResourceCache& operator=(const FGLResourceCache&) = delete;

  // The buffers of Mesh, made on first use. Null for a mesh whose arrays do not agree (normals or
  // texture coordinates not one per position, an index out of range, indices not whole triangles).
  const FGLMesh* FindOrAddMesh(const TSharedPtr<const FRenderMesh>& Mesh);

  // The texture of Texture, made on first use; the plain white texture for null or for a texture
  // whose size and pixels do not agree.
  GLuint FindOrAddTexture(const TSharedPtr<const FRenderTexture>& Texture);

  // Drops the copies of sources that are gone.
  void Purge();

  // The largest texture side the GPU takes.
  int32 GetMaxTextureSize();

private:
  template <typename SourceType, typename ResourceType>
  struct TEntry
  {
    TWeakPtr<const SourceType> Source;
    ResourceType Resource;
    bool bValid;
  };

  static void DestroyMesh(FGLMesh& Mesh);

  std::unordered_map<const FRenderMesh*, TEntry<FRenderMesh, FGLMesh>> Meshes;
  std::unordered_map<const FRenderTexture*, TEntry<FRenderTexture, GLuint>> Textures;
  GLuint WhiteTexture = 0;
  int32 MaxTextureSize = 0;
};

// A colour texture with a depth attachment, drawn into through one framebuffer.
struct FGLRenderTarget
{
  GLuint Framebuffer = 0;
  GLuint Color = 0;
  GLuint Depth = 0;
  int32 Width = 0;
  int32 Height = 0;

  // (Re)makes the target at Width x Height with colour of InternalFormat (GL_RGBA16F or GL_RGBA8)
  // and, when bWithDepth, a depth texture. Nothing is done when it already has that size.
  bool Resize(int32 InWidth, int32 InHeight, GLenum InternalFormat, bool bWithDepth);
  void Destroy();
};

// A cube map of floating-point colour with one shared depth buffer, drawn face by face.
struct FGLCubeTarget
{
  GLuint Framebuffer = 0;
  GLuint Cube = 0;
  GLuint Depth = 0;
  int32 Size = 0;

  bool Resize(int32 InSize);
  // Points the framebuffer at face FaceIndex (GL's order +X, -X, +Y, -Y, +Z, -Z).
  bool BindFace(int32 FaceIndex);
  void Destroy();
};

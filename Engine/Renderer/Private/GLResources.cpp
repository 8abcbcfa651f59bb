/*
 * Keeps GPU copies of meshes and textures, and creates the off-screen targets the passes draw
 * into. The cache finds an entry by the address of its CPU object and checks a weak pointer to
 * that object, so a reused address is not mistaken for the old one. Lookups upload on first use,
 * and Purge frees what belongs to objects that are gone. The flat and cube targets rebuild only
 * when their size changes and fall back to the empty state when GL refuses. All of it, destructor
 * included, needs the GL context current.
 */
#include "Private/GLResources.h"

#include "Private/GLPrograms.h"

#include <vector>

using namespace RendererGL;

namespace
{
// Position, normal and texture coordinate of one vertex, interleaved.
struct FPackedVertex
{
  // Eight floats without padding: offsets 0, 12 and 24, stride 32. The attribute pointers in
  // FindOrAddMesh take these from offsetof and sizeof, so they follow a change of order, but their
  // component counts do not.
  float Position[3];
  float Normal[3];
  float UV[2];
};

// Accepts only a non-empty triangle list with one normal and one UV for each position. Every index
// is checked, since one past the end, such as 4 with four vertices, would make the GPU read
// outside the vertex buffer.
bool IsWellFormed(const FRenderMesh& Mesh)
{
  const int32 NumVertices = Mesh.Positions.Num();
  if (NumVertices == 0 || Mesh.Normals.Num() != NumVertices || Mesh.UVs.Num() != NumVertices ||
      Mesh.Indices.Num() == 0 || Mesh.Indices.Num() % 3 != 0)
  {
    return false;
  }
  for (const uint32 Index : Mesh.Indices)
  {
    if (Index >= static_cast<uint32>(NumVertices))
    {
      return false;
    }
  }
  return true;
}

// Forgets earlier errors, so that NoErrorSince tells of the calls in between only.
void ClearErrors()
{
  // glGetError returns and clears one flag at a time, and several may be set, hence the loop.
  while (glGetError() != GL_NO_ERROR)
  {
  }
}

// False when a call since ClearErrors failed, such as an allocation the GPU's memory cannot hold.
bool NoErrorSince()
{
  bool bClean = true;
  while (glGetError() != GL_NO_ERROR)
  {
    bClean = false;
  }
  return bClean;
}

// The minifying filter must not ask for mipmaps a texture lacks: GL's default does, and such a
// texture counts as incomplete. The third wrap axis of cube maps is left to the caller.
void SetTextureSampling(GLenum Target, bool bMipmaps, GLint Wrap)
{
  glTexParameteri(Target, GL_TEXTURE_MIN_FILTER, bMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(Target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(Target, GL_TEXTURE_WRAP_S, Wrap);
  glTexParameteri(Target, GL_TEXTURE_WRAP_T, Wrap);
}
}  // namespace

FGLResourceCache::~FGLResourceCache()
{
  for (auto& [Key, Entry] : Meshes)
  {
    DestroyMesh(Entry.Resource);
  }
  for (auto& [Key, Entry] : Textures)
  {
    if (Entry.bValid)
    {
      glDeleteTextures(1, &Entry.Resource);
    }
  }
  // The white texture stands in for missing or invalid ones but is not stored in their entries, so
  // it is deleted once, here.
  if (WhiteTexture != 0)
  {
    glDeleteTextures(1, &WhiteTexture);
  }
}

// The three names are created together, so a non-zero VertexArray stands for all of them. The
// reset makes a second call do nothing.
void FGLResourceCache::DestroyMesh(FGLMesh& Mesh)
{
  if (Mesh.VertexArray != 0)
  {
    glDeleteVertexArrays(1, &Mesh.VertexArray);
    glDeleteBuffers(1, &Mesh.VertexBuffer);
    glDeleteBuffers(1, &Mesh.IndexBuffer);
  }
  Mesh = FGLMesh();
}

// Zero means the limit has not been asked for yet; later calls skip the GL query.
int32 FGLResourceCache::GetMaxTextureSize()
{
  if (MaxTextureSize == 0)
  {
    GLint Size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &Size);
    MaxTextureSize = Size;
  }
  return MaxTextureSize;
}

// Returns null for a null or malformed mesh. The pointer leads into the cache entry, so it must
// not be kept beyond a Purge that may drop the mesh.
const FGLMesh* FGLResourceCache::FindOrAddMesh(const TSharedPtr<const FRenderMesh>& Mesh)
{
  if (!Mesh.IsValid())
  {
    return nullptr;
  }
  auto Found = Meshes.find(Mesh.Get());
  // A freed mesh's address can be handed to a new one. Then the old weak pointer pins to null,
  // differs from Mesh, and the entry counts as stale.
  if (Found != Meshes.end() && Found->second.Source.Pin().Get() == Mesh.Get())
  {
    // Malformed meshes keep an entry too, so their indices are not checked again on each lookup.
    return Found->second.bValid ? &Found->second.Resource : nullptr;
  }
  if (Found != Meshes.end())
  {
    // The stale entry has to go first: emplace below would not replace an existing key, and the
    // old GL names would be lost.
    DestroyMesh(Found->second.Resource);
    Meshes.erase(Found);
  }

  TEntry<FRenderMesh, FGLMesh> Entry{Mesh, FGLMesh(), IsWellFormed(*Mesh)};
  if (Entry.bValid)
  {
    std::vector<FPackedVertex> Vertices(static_cast<SIZE_T>(Mesh->Positions.Num()));
    for (int32 I = 0; I < Mesh->Positions.Num(); ++I)
    {
      const FVector& P = Mesh->Positions[I];
      const FVector& N = Mesh->Normals[I];
      const FVector2D& T = Mesh->UVs[I];
      Vertices[static_cast<SIZE_T>(I)] = {{P.X, P.Y, P.Z}, {N.X, N.Y, N.Z}, {T.X, T.Y}};
    }
    FGLMesh& Resource = Entry.Resource;
    Resource.NumIndices = Mesh->Indices.Num();
    glGenVertexArrays(1, &Resource.VertexArray);
    // The vertex array must be bound before the rest, because it records the index buffer binding
    // and, at each glVertexAttribPointer, the buffer then bound to GL_ARRAY_BUFFER.
    glBindVertexArray(Resource.VertexArray);
    glGenBuffers(1, &Resource.VertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, Resource.VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Vertices.size() * sizeof(FPackedVertex)), Vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &Resource.IndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Resource.IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Mesh->Indices.Num() * sizeof(uint32)),
                 Mesh->Indices.GetData(), GL_STATIC_DRAW);
    const GLsizei Stride = sizeof(FPackedVertex);
    glEnableVertexAttribArray(MeshAttributePosition);
    glVertexAttribPointer(MeshAttributePosition, 3, GL_FLOAT, GL_FALSE, Stride,
                          reinterpret_cast<const void*>(offsetof(FPackedVertex, Position)));
    glEnableVertexAttribArray(MeshAttributeNormal);
    glVertexAttribPointer(MeshAttributeNormal, 3, GL_FLOAT, GL_FALSE, Stride,
                          reinterpret_cast<const void*>(offsetof(FPackedVertex, Normal)));
    glEnableVertexAttribArray(MeshAttributeUV);
    glVertexAttribPointer(MeshAttributeUV, 2, GL_FLOAT, GL_FALSE, Stride,
                          reinterpret_cast<const void*>(offsetof(FPackedVertex, UV)));
    // Unbound so that a later index buffer binding elsewhere does not change this mesh.
    glBindVertexArray(0);
  }
  auto Inserted = Meshes.emplace(Mesh.Get(), std::move(Entry)).first;
  return Inserted->second.bValid ? &Inserted->second.Resource : nullptr;
}

// A missing or invalid texture yields the white one, so callers can bind the result without a
// special case. White multiplies to no change, leaving the base colour alone.
GLuint FGLResourceCache::FindOrAddTexture(const TSharedPtr<const FRenderTexture>& Texture)
{
  if (WhiteTexture == 0)
  {
    const uint8 White[4] = {255, 255, 255, 255};
    glGenTextures(1, &WhiteTexture);
    glBindTexture(GL_TEXTURE_2D, WhiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, White);
    SetTextureSampling(GL_TEXTURE_2D, false, GL_REPEAT);
  }
  if (!Texture.IsValid())
  {
    return WhiteTexture;
  }
  auto Found = Textures.find(Texture.Get());
  if (Found != Textures.end() && Found->second.Source.Pin().Get() == Texture.Get())
  {
    return Found->second.bValid ? Found->second.Resource : WhiteTexture;
  }
  if (Found != Textures.end())
  {
    if (Found->second.bValid)
    {
      glDeleteTextures(1, &Found->second.Resource);
    }
    Textures.erase(Found);
  }

  const int32 MaxSize = GetMaxTextureSize();
  // The product is widened to 64 bits because two int32 sizes can overflow: 46341 * 46341 already
  // exceeds the int32 range. The pixel count must match exactly, as glTexImage2D reads that many
  // pixels from the array.
  const bool bValid = Texture->SizeX > 0 && Texture->SizeY > 0 && Texture->SizeX <= MaxSize &&
                      Texture->SizeY <= MaxSize &&
                      static_cast<int64>(Texture->SizeX) * Texture->SizeY == Texture->Pixels.Num();
  TEntry<FRenderTexture, GLuint> Entry{Texture, 0, bValid};
  if (bValid)
  {
    // Row 0 is the top row, so texture coordinate V = 0 is the top, as the engine's are.
    glGenTextures(1, &Entry.Resource);
    glBindTexture(GL_TEXTURE_2D, Entry.Resource);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The sRGB format makes sampling return linear colour, which the lighting needs; alpha is
    // stored as it is.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, Texture->SizeX, Texture->SizeY, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 Texture->Pixels.GetData());
    // Must follow the upload, since the smaller levels are computed from level 0, and the filter
    // set next reads them.
    glGenerateMipmap(GL_TEXTURE_2D);
    SetTextureSampling(GL_TEXTURE_2D, true, GL_REPEAT);
  }
  // Copied out before the entry is moved into the map.
  const GLuint Resource = Entry.Resource;
  Textures.emplace(Texture.Get(), std::move(Entry));
  return bValid ? Resource : WhiteTexture;
}

// An entry whose source no longer pins has no owner left. Its GL names are deleted before the
// erase, which drops the only record of them, and erase returns the next position to go on from.
void FGLResourceCache::Purge()
{
  for (auto It = Meshes.begin(); It != Meshes.end();)
  {
    if (It->second.Source.Pin().IsValid())
    {
      ++It;
      continue;
    }
    DestroyMesh(It->second.Resource);
    It = Meshes.erase(It);
  }
  for (auto It = Textures.begin(); It != Textures.end();)
  {
    if (It->second.Source.Pin().IsValid())
    {
      ++It;
      continue;
    }
    if (It->second.bValid)
    {
      glDeleteTextures(1, &It->second.Resource);
    }
    It = Textures.erase(It);
  }
}

// Returns false and leaves the target empty if GL cannot provide it. A rebuild changes the
// framebuffer and texture bindings while the early return touches none, so callers should bind
// what they need themselves.
bool FGLRenderTarget::Resize(int32 InWidth, int32 InHeight, GLenum InternalFormat, bool bWithDepth)
{
  if (Framebuffer != 0 && Width == InWidth && Height == InHeight)
  {
    return true;
  }
  Destroy();
  // An error left by earlier code would otherwise make the check at the end reject a good target.
  ClearErrors();
  Width = InWidth;
  Height = InHeight;
  glGenFramebuffers(1, &Framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);

  glGenTextures(1, &Color);
  glBindTexture(GL_TEXTURE_2D, Color);
  // No pixels are passed, so the type only has to be valid beside the format. The contents stay
  // undefined until something is drawn or cleared.
  const GLenum Type = InternalFormat == GL_RGBA16F ? GL_FLOAT : GL_UNSIGNED_BYTE;
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(InternalFormat), Width, Height, 0, GL_RGBA, Type, nullptr);
  SetTextureSampling(GL_TEXTURE_2D, false, GL_CLAMP_TO_EDGE);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Color, 0);

  if (bWithDepth)
  {
    glGenTextures(1, &Depth);
    glBindTexture(GL_TEXTURE_2D, Depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, Width, Height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Nearest sampling returns depths that were really written; a blend across an edge would give
    // a distance where no surface lies.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Depth, 0);
  }
  // Both tests are needed: completeness covers the attachments, while the error flags tell of a
  // failed allocation.
  const bool bComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && NoErrorSince();
  if (!bComplete)
  {
    Destroy();
  }
  return bComplete;
}

// Skips names that are 0, so it also cleans up a half-built target. Resetting the size along with
// the names makes the next Resize build afresh.
void FGLRenderTarget::Destroy()
{
  if (Framebuffer != 0)
  {
    glDeleteFramebuffers(1, &Framebuffer);
  }
  if (Color != 0)
  {
    glDeleteTextures(1, &Color);
  }
  if (Depth != 0)
  {
    glDeleteTextures(1, &Depth);
  }
  *this = FGLRenderTarget();
}

bool FGLCubeTarget::Resize(int32 InSize)
{
  if (Framebuffer != 0 && Size == InSize)
  {
    return true;
  }
  Destroy();
  ClearErrors();
  Size = InSize;
  glGenTextures(1, &Cube);
  glBindTexture(GL_TEXTURE_CUBE_MAP, Cube);
  for (int32 Face = 0; Face < 6; ++Face)
  {
    // The six face targets are consecutive values in the order +X, -X, +Y, -Y, +Z, -Z, so Face 3
    // is -Y.
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(Face), 0, GL_RGBA16F, Size, Size, 0, GL_RGBA,
                 GL_FLOAT, nullptr);
  }
  SetTextureSampling(GL_TEXTURE_CUBE_MAP, false, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

  // Depth is not sampled here, so a renderbuffer will do. All faces share it, so it must be
  // cleared before each face is drawn.
  glGenRenderbuffers(1, &Depth);
  glBindRenderbuffer(GL_RENDERBUFFER, Depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, Size, Size);
  glGenFramebuffers(1, &Framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, Depth);
  // Attaching a face gives the framebuffer a colour image, without which it could not be tested.
  // The faces have equal size and format, so one stands for all.
  if (!BindFace(0) || !NoErrorSince())
  {
    Destroy();
    return false;
  }
  return true;
}

// FaceIndex must lie in 0 to 5. Only the colour attachment changes; the viewport is left to the
// caller.
bool FGLCubeTarget::BindFace(int32 FaceIndex)
{
  glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(FaceIndex),
                         Cube, 0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void FGLCubeTarget::Destroy()
{
  if (Framebuffer != 0)
  {
    glDeleteFramebuffers(1, &Framebuffer);
  }
  if (Cube != 0)
  {
    glDeleteTextures(1, &Cube);
  }
  if (Depth != 0)
  {
    glDeleteRenderbuffers(1, &Depth);
  }
  *this = FGLCubeTarget();
}

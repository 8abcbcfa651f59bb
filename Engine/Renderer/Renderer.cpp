/*
 * Draws a scene into an off-screen picture with OpenGL, lays an interface over it and reads it
 * back. DrawScene fills SceneTarget through DrawMeshes; DrawPanorama calls DrawMeshes once per
 * cube face and unwraps the cube into SceneTarget. Both then let PostProcess write FinalTarget and
 * FinishPicture record the result. DrawInterface and ReadPixels work on that recorded picture, so
 * they fail until a draw has succeeded. The public drawing and reading calls make the context
 * current first, since the helpers rely on it.
 */
#include "Renderer.h"

#include "Logging/LogMacros.h"
#include "Private/GLApi.h"
#include "Private/GLContext.h"
#include "Private/GLInterfacePainter.h"
#include "Private/GLPrograms.h"
#include "Private/GLResources.h"
#include "Private/ViewMatrices.h"

#include <algorithm>
#include <cmath>

using namespace RendererGL;

DEFINE_LOG_CATEGORY_STATIC(LogRenderer, Log, All);

// Holds the GL objects and the record of the last picture, which FinishPicture updates:
// bHasPicture, PictureSize and PictureFramebuffer.
struct FRenderer::FImpl
{
  // Declared first and so destroyed last, after the members whose GL objects live in it.
  FGLContext Context;
  FGLPrograms Programs;
  TUniquePtr<FGLResourceCache> Cache;
  // The forward pass draws into SceneTarget (floating point, with depth); the post pass makes the
  // 8-bit picture in FinalTarget. A panorama first fills CubeTarget.
  FGLRenderTarget SceneTarget;
  FGLRenderTarget FinalTarget;
  FGLCubeTarget CubeTarget;
  // The interface is drawn over the picture scaled into InterfaceTarget.
  FGLRenderTarget InterfaceTarget;
  FGLInterfacePainter Painter;
  bool bPainterMade = false;
  // Not owned: the framebuffer of FinalTarget, or of InterfaceTarget once an interface was drawn
  // over a scaled picture.
  GLuint PictureFramebuffer = 0;
  // Bound for draws without vertex attributes, since a core profile refuses to draw with no vertex
  // array bound.
  GLuint EmptyVertexArray = 0;
  int32 MaxTargetSize = 0;
  int32 MaxCubeSize = 0;
  FIntPoint PictureSize = FIntPoint(0, 0);
  bool bHasPicture = false;

  ~FImpl();
  bool Start(FString& OutError);
  bool IsDrawableSize(const FIntPoint& Size, const TCHAR* What) const;
  bool PrepareTargets(const FIntPoint& Size);
  void DrawMeshes(const FRenderScene& Scene, const FViewMatrices& View);
  void SetMaterial(const FRenderMaterial& Material);
  void PostProcess(const FRenderPostProcess& Settings, const FViewMatrices& View, bool bFlatView);
  bool FinishPicture(const FIntPoint& Size);
};

// Also runs after a Start that failed part way, when Cache may be null and names still 0. GL names
// can be deleted only with the context current, so Cache is reset here by hand rather than left to
// member destruction.
FRenderer::FImpl::~FImpl()
{
  if (!Context.MakeCurrent())
  {
    return;
  }
  Cache.Reset();
  SceneTarget.Destroy();
  FinalTarget.Destroy();
  CubeTarget.Destroy();
  InterfaceTarget.Destroy();
  Painter.Destroy();
  Programs.Destroy();
  if (EmptyVertexArray != 0)
  {
    glDeleteVertexArrays(1, &EmptyVertexArray);
  }
}

bool FRenderer::FImpl::Start(FString& OutError)
{
  if (!Context.Create(OutError))
  {
    return false;
  }
  GLint Major = 0;
  GLint Minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &Major);
  glGetIntegerv(GL_MINOR_VERSION, &Minor);
  // The version is compared as one number: 3.2 gives 32 and is refused, 4.1 gives 41 and passes.
  if (Major * 10 + Minor < 33)
  {
    OutError = FString::Printf(TEXT("OpenGL 3.3 is needed, the driver gives %d.%d"), Major, Minor);
    return false;
  }
  if (!Programs.Create(OutError))
  {
    return false;
  }
  GLint TextureSize = 0;
  GLint RenderbufferSize = 0;
  GLint ViewportSize[2] = {0, 0};
  GLint CubeSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &TextureSize);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &RenderbufferSize);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, ViewportSize);
  glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &CubeSize);
  MaxTargetSize = std::min({TextureSize, ViewportSize[0], ViewportSize[1]});
  MaxCubeSize = std::min({CubeSize, RenderbufferSize, ViewportSize[0], ViewportSize[1]});

  Cache = MakeUnique<FGLResourceCache>();
  glGenVertexArrays(1, &EmptyVertexArray);
  // Lets filtering blend across the edges of cube faces, which could otherwise show as seams in a
  // panorama.
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  return true;
}

// Besides keeping to the GPU's limits, this keeps zero out of the divisions by Height in
// FViewMatrices::Make and by the target's sides in PostProcess. A refused size leaves the last
// picture as it was.
bool FRenderer::FImpl::IsDrawableSize(const FIntPoint& Size, const TCHAR* What) const
{
  if (Size.X > 0 && Size.Y > 0 && Size.X <= MaxTargetSize && Size.Y <= MaxTargetSize)
  {
    return true;
  }
  UE_LOG(LogRenderer, Error, TEXT("Cannot draw %s of %dx%d pixels: each side must be 1 to %d"), What, Size.X, Size.Y,
         MaxTargetSize);
  return false;
}

bool FRenderer::FImpl::PrepareTargets(const FIntPoint& Size)
{
  if (SceneTarget.Resize(Size.X, Size.Y, GL_RGBA16F, true) && FinalTarget.Resize(Size.X, Size.Y, GL_RGBA8, false))
  {
    return true;
  }
  UE_LOG(LogRenderer, Error, TEXT("Cannot make render targets of %dx%d pixels (out of GPU memory?)"), Size.X, Size.Y);
  // The last picture may have lain in FinalTarget, so it is given up together with both targets.
  SceneTarget.Destroy();
  FinalTarget.Destroy();
  bHasPicture = false;
  return false;
}

// Expects the forward program in use and texture unit 0 active, as DrawMeshes sets them, because
// uniforms and bindings go to the current ones.
void FRenderer::FImpl::SetMaterial(const FRenderMaterial& Material)
{
  const FForwardProgram& Forward = Programs.Forward;
  const FLinearColor& Base = Material.BaseColor;
  glUniform4f(Forward.BaseColor, Base.R, Base.G, Base.B, Base.A);
  glBindTexture(GL_TEXTURE_2D, Cache->FindOrAddTexture(Material.BaseTexture));
  glUniform1f(Forward.Saturation, Material.BaseMap_D);
  glUniform1f(Forward.NormalIntensity, Material.NormalIntensity);
  glUniform1f(Forward.UvScale, Material.UvScale);
  const float Radians = Material.UvRota * PI / 180.0f;
  glUniform2f(Forward.UvRotation, std::cos(Radians), std::sin(Radians));
  glUniform1f(Forward.Highlight, Material.sel);
}

// Draws into the framebuffer and viewport the caller has set, which lets the flat view and the
// cube faces share it.
void FRenderer::FImpl::DrawMeshes(const FRenderScene& Scene, const FViewMatrices& View)
{
  const FLinearColor& Sky = Scene.SkyColor;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // glClear leaves depth alone while depth writes are off, so the mask is set before it. Depth 1
  // is the infinitely far end of the projection.
  glDepthMask(GL_TRUE);
  glClearColor(Sky.R, Sky.G, Sky.B, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const FForwardProgram& Forward = Programs.Forward;
  glUseProgram(Forward.Program);
  glUniformMatrix4fv(Forward.ViewProjection, 1, GL_FALSE, View.ViewProjection.M);
  glUniform3f(Forward.CameraPosition, View.Origin.X, View.Origin.Y, View.Origin.Z);
  // A sun without a direction sheds no light (rather than undefined light).
  const FVector SunDirection = Scene.Sun.Direction.GetSafeNormal();
  const FLinearColor SunColor = SunDirection.IsZero() ? FLinearColor::Black : Scene.Sun.Color * Scene.Sun.Intensity;
  const FVector SafeDirection = SunDirection.IsZero() ? FVector(0, 0, -1) : SunDirection;
  glUniform3f(Forward.SunDirection, SafeDirection.X, SafeDirection.Y, SafeDirection.Z);
  glUniform3f(Forward.SunColor, SunColor.R, SunColor.G, SunColor.B);
  glUniform3f(Forward.SkyColor, Sky.R, Sky.G, Sky.B);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(Forward.BaseTexture, 0);

  const FRenderMaterial DefaultMaterial;
  for (const FRenderMeshDraw& Draw : Scene.Meshes)
  {
    const FGLMesh* Mesh = Cache->FindOrAddMesh(Draw.Mesh);
    if (Mesh == nullptr)
    {
      continue;
    }
    const FGLMatrix Model = FGLMatrix::FromTransform(Draw.Transform);
    // Normals go by the inverse scale, so that a stretched mesh keeps them perpendicular.
    const FVector Scale = Draw.Transform.GetScale3D();
    // With scale (2, 1, 1) the tangent (1, -1, 0) becomes (2, -1, 0) and the normal (1, 1, 0)
    // becomes (0.5, 1, 0), still at right angles. An axis of scale 0 gets 0 rather than a division
    // by zero.
    const FTransform NormalTransform(Draw.Transform.GetRotation(), FVector::ZeroVector,
                                     FVector(Scale.X != 0 ? 1 / Scale.X : 0, Scale.Y != 0 ? 1 / Scale.Y : 0,
                                             Scale.Z != 0 ? 1 / Scale.Z : 0));
    const FGLMatrix NormalModel = FGLMatrix::FromTransform(NormalTransform);
    float NormalMatrix[9];
    for (int32 Column = 0; Column < 3; ++Column)
    {
      for (int32 Row = 0; Row < 3; ++Row)
      {
        NormalMatrix[Column * 3 + Row] = NormalModel.At(Row, Column);
      }
    }
    glUniformMatrix4fv(Forward.Model, 1, GL_FALSE, Model.M);
    glUniformMatrix3fv(Forward.NormalMatrix, 1, GL_FALSE, NormalMatrix);
    glBindVertexArray(Mesh->VertexArray);

    // A copy, because a default section may be added and the shared mesh must not change.
    TArray<FRenderMeshSection> Sections = Draw.Mesh->Sections;
    if (Sections.Num() == 0)
    {
      Sections.Add(FRenderMeshSection{0, Mesh->NumIndices / 3, 0});
    }
    for (const FRenderMeshSection& Section : Sections)
    {
      // A section that reaches outside the index buffer is left out rather than read past its end.
      const int64 First = Section.FirstIndex;
      // Kept in 64 bits, as 1,000,000,000 triangles make 3,000,000,000 indices, more than int32
      // holds. Of 36 indices, a section starting at 30 may draw 2 triangles (30 + 6 = 36) but not
      // 3.
      const int64 Count = static_cast<int64>(Section.NumTriangles) * 3;
      if (First < 0 || Count <= 0 || First + Count > Mesh->NumIndices)
      {
        continue;
      }
      SetMaterial(Draw.Materials.IsValidIndex(Section.MaterialIndex) ? Draw.Materials[Section.MaterialIndex]
                                                                     : DefaultMaterial);
      // With an index buffer bound, the last argument is an offset in bytes: index 30 starts at
      // byte 120.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(Count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<uintptr_t>(First * sizeof(uint32))));
    }
  }
  glBindVertexArray(0);
}

// Reads SceneTarget's colour and depth and writes FinalTarget with a single triangle. For a
// panorama bFlatView is false, and vignette and occlusion are sent as 0: its depth was cleared, so
// it holds no distances to work from.
void FRenderer::FImpl::PostProcess(const FRenderPostProcess& Settings, const FViewMatrices& View, bool bFlatView)
{
  glBindFramebuffer(GL_FRAMEBUFFER, FinalTarget.Framebuffer);
  glViewport(0, 0, FinalTarget.Width, FinalTarget.Height);
  glDisable(GL_DEPTH_TEST);

  const FPostProgram& Post = Programs.Post;
  glUseProgram(Post.Program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, SceneTarget.Color);
  glUniform1i(Post.SceneColor, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, SceneTarget.Depth);
  glUniform1i(Post.SceneDepth, 1);
  glActiveTexture(GL_TEXTURE0);
  glUniform2f(Post.TexelSize, 1.0f / static_cast<float>(FinalTarget.Width), 1.0f / static_cast<float>(FinalTarget.Height));
  glUniform2f(Post.ProjectionScale, View.ScaleX, View.ScaleY);
  // Exposure counts in powers of two: 1 sends the factor 2, -1 sends 0.5 and 0 sends 1.
  glUniform1f(Post.Exposure, std::exp2(Settings.Exposure));
  glUniform1f(Post.Saturation, Settings.Saturation);
  glUniform1f(Post.Contrast, Settings.Contrast);
  glUniform1f(Post.Vignette, bFlatView ? Settings.Vignette : 0.0f);
  glUniform1f(Post.AmbientOcclusion, bFlatView ? Settings.AmbientOcclusion : 0.0f);
  glBindVertexArray(EmptyVertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

// GL may hold several error flags and glGetError clears one per call, so the loop runs until none
// is left; otherwise an old error would be blamed on the next picture. After an error the picture
// counts as missing and its size is (0, 0).
bool FRenderer::FImpl::FinishPicture(const FIntPoint& Size)
{
  bool bClean = true;
  for (GLenum Error = glGetError(); Error != GL_NO_ERROR; Error = glGetError())
  {
    UE_LOG(LogRenderer, Error, TEXT("OpenGL error 0x%04x while drawing"), static_cast<uint32>(Error));
    bClean = false;
  }
  bHasPicture = bClean;
  PictureSize = bClean ? Size : FIntPoint(0, 0);
  PictureFramebuffer = FinalTarget.Framebuffer;
  return bClean;
}

FRenderer::FRenderer(TUniquePtr<FImpl> InImpl) : Impl(std::move(InImpl))
{
}

// Defaulted here, where FImpl is complete, because deleting it through the unique pointer needs
// its full definition.
FRenderer::~FRenderer() = default;

TUniquePtr<FRenderer> FRenderer::Create(FString* OutError)
{
  TUniquePtr<FImpl> Impl = MakeUnique<FImpl>();
  FString Error;
  if (!Impl->Start(Error))
  {
    UE_LOG(LogRenderer, Error, TEXT("Cannot start the renderer: %s"), *Error);
    if (OutError != nullptr)
    {
      *OutError = Error;
    }
    return nullptr;
  }
  return TUniquePtr<FRenderer>(new FRenderer(std::move(Impl)));
}

bool FRenderer::DrawScene(const FRenderScene& Scene, const FRenderCamera& Camera)
{
  const FIntPoint Size = Camera.ViewSize;
  // The order matters: the context must be current before targets are touched, and a bad size is
  // refused before the old targets are resized.
  if (!Impl->Context.MakeCurrent() || !Impl->IsDrawableSize(Size, TEXT("a picture")) || !Impl->PrepareTargets(Size))
  {
    return false;
  }
  Impl->Cache->Purge();
  const FViewMatrices View =
    FViewMatrices::Make(Camera.Location, FViewBasis::FromRotator(Camera.Rotation), Camera.FOV, Size.X, Size.Y);
  glBindFramebuffer(GL_FRAMEBUFFER, Impl->SceneTarget.Framebuffer);
  glViewport(0, 0, Size.X, Size.Y);
  Impl->DrawMeshes(Scene, View);
  Impl->PostProcess(Scene.PostProcess, View, true);
  return Impl->FinishPicture(Size);
}

// CubeSizeX sets the detail of the faces and Camera.ViewSize the size of the unwrapped picture.
// Camera.FOV is not used.
bool FRenderer::DrawPanorama(const FRenderScene& Scene, const FRenderCamera& Camera, int32 CubeSizeX)
{
  const FIntPoint Size = Camera.ViewSize;
  if (!Impl->Context.MakeCurrent() || !Impl->IsDrawableSize(Size, TEXT("a panorama")))
  {
    return false;
  }
  if (CubeSizeX <= 0 || CubeSizeX > Impl->MaxCubeSize)
  {
    UE_LOG(LogRenderer, Error, TEXT("Cannot draw a panorama from cube faces of %d pixels: the side must be 1 to %d"),
           CubeSizeX, Impl->MaxCubeSize);
    return false;
  }
  if (!Impl->CubeTarget.Resize(CubeSizeX))
  {
    UE_LOG(LogRenderer, Error, TEXT("Cannot make a cube target of %d pixels (out of GPU memory?)"), CubeSizeX);
    Impl->bHasPicture = false;
    return false;
  }
  if (!Impl->PrepareTargets(Size))
  {
    return false;
  }
  Impl->Cache->Purge();

  FViewMatrices FaceView;
  for (int32 Face = 0; Face < 6; ++Face)
  {
    Impl->CubeTarget.BindFace(Face);
    glViewport(0, 0, CubeSizeX, CubeSizeX);
    // 90 degrees on a square face gives ScaleX = ScaleY = 1, so the six faces meet edge to edge.
    FaceView = FViewMatrices::Make(Camera.Location, CubeFaceBasis(Face), 90.0f, CubeSizeX, CubeSizeX);
    Impl->DrawMeshes(Scene, FaceView);
  }

  // The picture is unwrapped into SceneTarget; its depth is cleared to "nothing near", as the post
  // pass reads it.
  glBindFramebuffer(GL_FRAMEBUFFER, Impl->SceneTarget.Framebuffer);
  glViewport(0, 0, Size.X, Size.Y);
  glDepthMask(GL_TRUE);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  // With the depth test off GL writes no depth either, so the cleared 1.0 survives the unwrapping.
  glDisable(GL_DEPTH_TEST);
  const FPanoramaProgram& Panorama = Impl->Programs.Panorama;
  // Only yaw turns the panorama; pitch and roll are dropped, which keeps Forward and Right
  // horizontal.
  const FViewBasis Heading = FViewBasis::FromRotator(FRotator(0.0f, Camera.Rotation.Yaw, 0.0f));
  glUseProgram(Panorama.Program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_CUBE_MAP, Impl->CubeTarget.Cube);
  glUniform1i(Panorama.Cube, 0);
  glUniform2f(Panorama.OutputSize, static_cast<float>(Size.X), static_cast<float>(Size.Y));
  glUniform3f(Panorama.Forward, Heading.Forward.X, Heading.Forward.Y, Heading.Forward.Z);
  glUniform3f(Panorama.Right, Heading.Right.X, Heading.Right.Y, Heading.Right.Z);
  glBindVertexArray(Impl->EmptyVertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);

  // FaceView is the last face's, but PostProcess reads only its scales, which are the same for all
  // six.
  Impl->PostProcess(Scene.PostProcess, FaceView, false);
  return Impl->FinishPicture(Size);
}

// OutPixels is emptied first, so a failed call leaves no old pixels in it. On success it holds the
// last picture, with the interface if one was drawn.
bool FRenderer::ReadPixels(TArray<FColor>& OutPixels)
{
  OutPixels.Empty();
  if (!Impl->bHasPicture || !Impl->Context.MakeCurrent())
  {
    return false;
  }
  const int32 Width = Impl->PictureSize.X;
  const int32 Height = Impl->PictureSize.Y;
  OutPixels.SetNum(Width * Height);
  glBindFramebuffer(GL_FRAMEBUFFER, Impl->PictureFramebuffer);
  // Four-byte pixels make each row a multiple of 4 bytes, so the rows follow one another without
  // padding, as the array expects.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // FColor's bytes are B, G, R, A, which is what GL_BGRA gives.
  glReadPixels(0, 0, Width, Height, GL_BGRA, GL_UNSIGNED_BYTE, OutPixels.GetData());
  // GL's rows run bottom to top; the picture's run top to bottom.
  FColor* Pixels = OutPixels.GetData();
  // Rows are swapped in pairs from the outside in: of 5 rows, 0 and 4 change places, then 1 and 3,
  // and row 2 stays.
  for (int32 Top = 0, Bottom = Height - 1; Top < Bottom; ++Top, --Bottom)
  {
    std::swap_ranges(Pixels + static_cast<SIZE_T>(Top) * Width, Pixels + static_cast<SIZE_T>(Top + 1) * Width,
                     Pixels + static_cast<SIZE_T>(Bottom) * Width);
  }
  return true;
}

bool FRenderer::DrawInterface(const TArray<FSlateDrawElement>& Elements, FIntPoint Size, const FVector2D& Origin,
                              const FSlateFontService& Fonts)
{
  if (!Impl->bHasPicture || !Impl->Context.MakeCurrent() || !Impl->IsDrawableSize(Size, TEXT("an interface")))
  {
    return false;
  }
  // The painter is made on first use. After a failure the flag stays false, so the next call tries
  // again.
  if (!Impl->bPainterMade)
  {
    FString Error;
    if (!Impl->Painter.Create(Error))
    {
      UE_LOG(LogRenderer, Error, TEXT("Cannot start the interface painter: %s"), *Error);
      return false;
    }
    Impl->bPainterMade = true;
  }
  const FIntPoint From = Impl->PictureSize;
  // Over the last picture, which is the interface target's after an earlier interface.
  GLuint Target = Impl->PictureFramebuffer;
  if (From != Size)
  {
    // The world was drawn at another size (the screen percentage): it is scaled into a target of
    // the window's size first.
    if (!Impl->InterfaceTarget.Resize(Size.X, Size.Y, GL_RGBA8, false))
    {
      UE_LOG(LogRenderer, Error, TEXT("Cannot make an interface target of %dx%d pixels"), Size.X, Size.Y);
      return false;
    }
    Target = Impl->InterfaceTarget.Framebuffer;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Impl->FinalTarget.Framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Target);
    glBlitFramebuffer(0, 0, From.X, From.Y, 0, 0, Size.X, Size.Y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, Target);
  Impl->Painter.Draw(Elements, Size, Origin, Fonts);
  if (!Impl->FinishPicture(Size))
  {
    return false;
  }
  // FinishPicture has just named FinalTarget, so the framebuffer really drawn into is recorded
  // after it, for ReadPixels and the next interface.
  Impl->PictureFramebuffer = Target;
  return true;
}

int32 FRenderer::GetInterfaceDrawCount() const
{
  return Impl->bPainterMade ? Impl->Painter.GetDrawCount() : 0;
}

// Gives (0, 0) before the first picture and after one that ended in GL errors; a successful
// DrawInterface changes it to the interface's size.
FIntPoint FRenderer::GetSize() const
{
  return Impl->PictureSize;
}

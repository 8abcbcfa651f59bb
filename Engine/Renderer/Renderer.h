// FRenderer: draws an FRenderScene with OpenGL 3.3 core into an off-screen picture and reads it
// back. One forward pass (sun, sky light, material parameters) into a floating-point target, then
// one post pass (ambient occlusion, exposure, saturation, contrast, vignette) into the 8-bit
// picture. The context is EGL's surfaceless one, so no display is needed. One renderer is used by
// one thread at a time.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "HAL/Platform.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "RenderScene.h"
#include "Templates/UniquePtr.h"

class FSlateDrawElement;
class FSlateFontService;
struct FVector2D;

class FRenderer
{
public:
  // Makes the off-screen context and the renderer's programs. Null when that fails; OutError (when
  // given) then says why.
  static TUniquePtr<FRenderer> Create(FString* OutError = nullptr);

  ~FRenderer();
  FRenderer(const FRenderer&) = delete;
  FRenderer& operator=(const FRenderer&) = delete;

  // Draws Scene as Camera sees it into a picture of Camera.ViewSize. False, keeping the previous
  // picture, when the size is not positive or larger than the GPU allows.
  bool DrawScene(const FRenderScene& Scene, const FRenderCamera& Camera);

  // Draws the whole sphere around Camera.Location as an equirectangular picture of Camera.ViewSize
  // (2:1 for square pixels): longitude across, latitude down, the centre facing the camera's yaw,
  // the top row straight up. The scene is first drawn into the six faces of a cube target of
  // CubeSizeX pixels a side. Pitch, roll and FOV are not used, nor are vignette and ambient
  // occlusion, which belong to a flat view. False, as DrawScene, on a bad size.
  bool DrawPanorama(const FRenderScene& Scene, const FRenderCamera& Camera, int32 CubeSizeX);

  // Draws a window's interface elements over the last picture, which is first scaled to Size (the
  // window's size; the world may have been drawn smaller): the picture becomes Size. Origin is
  // the window's corner in the elements' space. False, keeping the picture, without a picture or
  // on a size that cannot be drawn.
  bool DrawInterface(const TArray<FSlateDrawElement>& Elements, FIntPoint Size, const FVector2D& Origin,
                     const FSlateFontService& Fonts);

  // How many draw calls the last DrawInterface made (the painter batches elements of one state).
  int32 GetInterfaceDrawCount() const;

  // The last picture drawn: GetSize().X x GetSize().Y colours, rows top to bottom, alpha 255.
  // False, leaving OutPixels empty, when nothing has been drawn yet.
  bool ReadPixels(TArray<FColor>& OutPixels);

  // The size of the last picture drawn; zero before the first.
  FIntPoint GetSize() const;

private:
  struct FImpl;
  explicit FRenderer(TUniquePtr<FImpl> InImpl);

  TUniquePtr<FImpl> Impl;
};

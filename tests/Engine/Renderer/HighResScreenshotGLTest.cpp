// High-resolution screenshots drawn by the real renderer (llvmpipe) through a capture source such as
// the game viewport registers: a flat view, the panorama view mode, and a capture on the render thread.

#include "HighResScreenshot.h"
#include "RendererTestHelpers.h"
#include "RenderingThread.h"

#include "../Core/CoreTestSupport.h"
#include "../ImageWrapper/ImageWrapperTestHelpers.h"
#include "HAL/IConsoleManager.h"
#include "IImageWrapperModule.h"
#include "Misc/Paths.h"

using namespace RendererTest;

namespace
{
const FLinearColor Sky(0.2f, 0.3f, 0.6f);

// What a game viewport does: draws its scene from its camera, as a panorama while that mode is on.
class HighResScreenshotGLTest : public testing::Test
{
protected:
  void SetUp() override
  {
    Scene = MakeScene(Sky);
    Scene.Meshes.Add(Place(MakeBox(), FVector(300, 0, 0), FVector(100), Colored(FLinearColor(8, 0, 0))));
    FPaths::SetScreenShotDir(Temp.Path("shots/"));
    GScreenshotBitmapIndex = -1;
    FHighResScreenshotCapture::SetSource({[] { return FIntPoint(320, 180); },
                                          [this](FIntPoint Size, TArray<FColor>& OutPixels) {
                                            FRenderer* Renderer = GetRenderer();
                                            const FRenderCamera View = MakeCamera(Size.X, Size.Y, Location, Rotation);
                                            const bool bDrawn = bPanorama ? Renderer->DrawPanorama(Scene, View, 128)
                                                                          : Renderer->DrawScene(Scene, View);
                                            return bDrawn && Renderer->ReadPixels(OutPixels);
                                          }});
    FHighResScreenshotCapture::RegisterConsoleCommand();
  }

  void TearDown() override
  {
    FHighResScreenshotCapture::UnregisterConsoleCommand();
    FHighResScreenshotCapture::ClearSource();
    FHighResScreenshotCapture::SetSilentScreenshots(false, FString());
    GIsHighResScreenshot = false;
    GScreenshotBitmapIndex = -1;
    FPaths::SetScreenShotDir(FString());
  }

  static void Console(const char* Line) { IConsoleManager::Get().ProcessUserConsoleInput(*FString(Line)); }

  FScopedTempDir Temp;
  FRenderScene Scene;
  FVector Location = FVector::ZeroVector;
  FRotator Rotation = FRotator::ZeroRotator;
  bool bPanorama = false;
};
}  // namespace

// "HighResShot 640x320" writes the scene at that size: the red box ahead at the centre, the sky in
// the corner; the next shot, after the camera turned away, takes the next number and shows the turn.
TEST_F(HighResScreenshotGLTest, HighResShotWritesTheRenderedSceneAsAPng)
{
  Console("HighResShot 640x320");
  ASSERT_TRUE(FHighResScreenshotCapture::ProcessPendingScreenshot());
  const FPicture First = Decode(EImageFormat::PNG, Temp.ReadBytes("shots/HighresScreenshot00000.png"));
  ASSERT_EQ(First.Width, 640);
  ASSERT_EQ(First.Height, 320);
  EXPECT_TRUE(IsMostly(First.At(320, 160), 'R')) << First.At(320, 160);
  EXPECT_TRUE(IsNear(First.At(2, 2), Sky.ToFColor(true), 3)) << First.At(2, 2);

  Rotation = FRotator(0, 180, 0);
  Console("HighResShot 2");
  ASSERT_TRUE(FHighResScreenshotCapture::ProcessPendingScreenshot());
  const FPicture Second = Decode(EImageFormat::PNG, Temp.ReadBytes("shots/HighresScreenshot00001.png"));
  ASSERT_EQ(Second.Width, 640);
  ASSERT_EQ(Second.Height, 360);
  EXPECT_TRUE(IsNear(Second.At(320, 180), Sky.ToFColor(true), 3)) << Second.At(320, 180);
}

// In the panorama view mode a silent ".jpeg" frame is a 2:1 JPEG that ffprobe reads, in which the box
// behind the camera shows at both ends of the middle row.
TEST_F(HighResScreenshotGLTest, APanoramaFrameIsAJpegShowingWhatIsBehind)
{
  bPanorama = true;
  Rotation = FRotator(0, 180, 0);
  const std::string Frame = Temp.Native("export/temp/HighresScreenshot00000.jpeg");
  FHighResScreenshotCapture::SetSilentScreenshots(true, FromUtf8(Frame));
  Console("HighResShot 512x256");
  ASSERT_TRUE(FHighResScreenshotCapture::ProcessPendingScreenshot());

  EXPECT_EQ(ImageWrapperTest::Probe(Frame), "mjpeg,512,256");
  const FPicture Picture = Decode(EImageFormat::JPEG, Temp.ReadBytes("export/temp/HighresScreenshot00000.jpeg"));
  ASSERT_EQ(Picture.Width, 512);
  EXPECT_TRUE(IsMostly(Picture.At(2, 128), 'R')) << Picture.At(2, 128);
  EXPECT_TRUE(IsMostly(Picture.At(509, 128), 'R')) << Picture.At(509, 128);
  EXPECT_TRUE(IsNear(Picture.At(256, 128), Sky.ToFColor(true), 8)) << Picture.At(256, 128);
}

// A viewport that renders on the render thread: the capture draws and reads back inside a render
// command and waits for it with FlushRenderingCommands. The renderer lives on the render thread
// only, since its context is current on one thread at a time.
TEST_F(HighResScreenshotGLTest, ACaptureCanDrawOnTheRenderThread)
{
  StartRenderingThread();
  struct FViewportOnRenderThread
  {
    TUniquePtr<FRenderer> Renderer;
    const FRenderScene* Scene = nullptr;
    FIntPoint Size;
    TArray<FColor> Pixels;
    bool bDrawn = false;
  } Viewport;
  Viewport.Scene = &Scene;
  FHighResScreenshotCapture::SetSource({[] { return FIntPoint(320, 180); },
                                        [&Viewport](FIntPoint Size, TArray<FColor>& OutPixels) {
                                          Viewport.Size = Size;
                                          ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(
                                            DrawShotCommand, FViewportOnRenderThread*, Target, &Viewport, {
                                              if (!Target->Renderer)
                                              {
                                                Target->Renderer = FRenderer::Create();
                                              }
                                              Target->bDrawn = Target->Renderer &&
                                                               Target->Renderer->DrawScene(*Target->Scene, MakeCamera(Target->Size.X, Target->Size.Y)) &&
                                                               Target->Renderer->ReadPixels(Target->Pixels);
                                            });
                                          FlushRenderingCommands();
                                          OutPixels = Viewport.Pixels;
                                          return Viewport.bDrawn;
                                        }});
  Console("HighResShot 200x100");
  ASSERT_TRUE(FHighResScreenshotCapture::ProcessPendingScreenshot());
  const FPicture Picture = Decode(EImageFormat::PNG, Temp.ReadBytes("shots/HighresScreenshot00000.png"));
  ASSERT_EQ(Picture.Width, 200);
  EXPECT_TRUE(IsMostly(Picture.At(100, 50), 'R')) << Picture.At(100, 50);

  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(ReleaseRendererCommand, FViewportOnRenderThread*, Target, &Viewport,
                                             { Target->Renderer.Reset(); });
  StopRenderingThread();
}

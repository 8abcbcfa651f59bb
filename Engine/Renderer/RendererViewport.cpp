/*
 * Draws a game world through one FRenderer and hands the pixels back. The drawing paths meet in
 * the two-argument DrawWorld, which refills Scene from the world, takes the player's camera and
 * picks a flat or panoramic draw; its callers differ in size, interface and read-back. They share
 * the renderer's single last picture, so a read-back has to follow its own draw before another one
 * replaces it. InstallRendererViewport keeps one viewport and connects it to the game viewport,
 * the screenshot capture and the engine's frame.
 */
#include "RendererViewport.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "HighResScreenshot.h"
#include "Engine/WorldEnvironment.h"
#include "Application/SlateApplication.h"
#include "Widgets/SWindow.h"

#include <algorithm>

FRendererViewport::FRendererViewport(TUniquePtr<FRenderer> InRenderer)
    : Renderer(std::move(InRenderer)), Fonts(MakeShared<FSlateFontService>())
{
}

bool FRendererViewport::DrawFrame(UWorld* World, FIntPoint Size, float ScreenPercentage, const TSharedPtr<SWindow>& Window,
                                  TArray<FColor>& OutImageData)
{
  // Emptied first, so a failed draw leaves no pixels of an earlier frame with the caller.
  OutImageData.Reset();
  const float Scale = std::clamp(ScreenPercentage, 10.0f, 400.0f) / 100.0f;
  // A Size of 1280x720 at 50 percent gives 640x360. Fractions are cut off, and the lower bound of
  // 1 matters for tiny sizes: 5 pixels at 10 percent would otherwise become 0.
  const FIntPoint WorldSize(std::max(1, static_cast<int32>(Size.X * Scale)), std::max(1, static_cast<int32>(Size.Y * Scale)));
  if (!DrawWorld(World, WorldSize))
  {
    return false;
  }
  static const TArray<FSlateDrawElement> NoElements;
  const bool bHasInterface = Window.IsValid() && FSlateApplication::IsInitialized();
  const TArray<FSlateDrawElement>& Elements =
      bHasInterface ? FSlateApplication::Get().GetDrawnElements(Window.ToSharedRef()).GetDrawElements() : NoElements;
  const FVector2D Origin = bHasInterface ? Window->GetPositionInScreen() : FVector2D(0.0f, 0.0f);
  // Called even with no elements, because this step also scales the world picture from WorldSize
  // to Size.
  Renderer->DrawInterface(Elements, Size, Origin, *Fonts);
  return Renderer->ReadPixels(OutImageData);
}

bool FRendererViewport::ReadWholeSurface(TArray<FColor>& OutImageData)
{
  return DrawWorld(GEngine ? GEngine->GetGameWorld() : nullptr, GetSizeXY(), OutImageData);
}

void FRendererViewport::SetSilentScreenshots(bool bInSilent, const FString& InFilename)
{
  FHighResScreenshotCapture::SetSilentScreenshots(bInSilent, InFilename);
}

bool FRendererViewport::DrawWorld(UWorld* World, FIntPoint Size, TArray<FColor>& OutImageData)
{
  OutImageData.Reset();
  // ReadPixels runs only after a successful draw; otherwise it could return the previous picture,
  // which the renderer keeps on failure.
  return DrawWorld(World, Size) && Renderer->ReadPixels(OutImageData);
}

bool FRendererViewport::DrawWorld(UWorld* World, FIntPoint Size)
{
  if (!World)
  {
    return false;
  }
  WorldScene.Build(World, Scene);
  const FRenderCamera Camera = FWorldRenderScene::GetPlayerCamera(World, Size);
  const UWorldEnvironment* Environment = UWorldEnvironment::Get(World);
  return Environment->IsPanorama() ? Renderer->DrawPanorama(Scene, Camera, Environment->GetPanoramaCubeSize())
                                   : Renderer->DrawScene(Scene, Camera);
}

FRendererViewport* InstallRendererViewport(UGameViewportClient* GameViewport, bool bPresentingWindow, FString* OutError)
{
  // Owns the viewport for the rest of the process. The game viewport and the callbacks below hold
  // plain pointers to it, so it must not be reset or replaced while they are in use.
  static TUniquePtr<FRendererViewport> GRendererViewport;
  if (!GameViewport)
  {
    if (OutError)
    {
      *OutError = TEXT("no game viewport to install the renderer on");
    }
    return nullptr;
  }
  if (!GRendererViewport)
  {
    TUniquePtr<FRenderer> Renderer = FRenderer::Create(OutError);
    if (!Renderer)
    {
      // GRendererViewport is still null here, so a later call tries to make the renderer again.
      return nullptr;
    }
    GRendererViewport = MakeUnique<FRendererViewport>(std::move(Renderer));
  }
  GameViewport->SetViewport(GRendererViewport.Get());
  FRendererViewport* Viewport = GRendererViewport.Get();
  // High-resolution screenshots draw the game world at the shot's size (a panorama while the
  // world's panorama mode is on).
  FHighResScreenshotSource Source;
  Source.GetViewportSize = [Viewport]() { return Viewport->GetSizeXY(); };
  Source.Capture = [Viewport](FIntPoint Size, TArray<FColor>& OutPixels) {
    // GEngine is tested when the shot is taken, not when the callback is installed, since it can
    // change in between.
    return GEngine && Viewport->DrawWorld(GEngine->GetGameWorld(), Size, OutPixels);
  };
  FHighResScreenshotCapture::SetSource(std::move(Source));
  if (GEngine)
  {
    // A windowed run draws every frame; a headless one draws only what is asked for, so the
    // stage then only takes a pending screenshot.
    GEngine->SetRenderStage([Viewport, bPresentingWindow](float) {
      if (GEngine && bPresentingWindow)
      {
        Viewport->DrawWorld(GEngine->GetGameWorld(), Viewport->GetSizeXY());
      }
      FHighResScreenshotCapture::ProcessPendingScreenshot();
    });
  }
  return GRendererViewport.Get();
}

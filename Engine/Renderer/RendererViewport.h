// FRendererViewport: the game viewport drawn by the renderer. Each read-back draws the game world
// as it is at that moment, from the first player's view point at the viewport's size (or the
// panorama around it while the world's environment is in panorama mode), so a capture right after
// the camera moved shows the new pose. With a presenting window it also draws once every frame,
// as the frame's Render stage.
#pragma once

#include "Engine/GameViewportClient.h"
#include "Renderer.h"
#include "SlateFontService.h"
#include "Templates/SharedPointer.h"
#include "WorldRenderScene.h"

class SWindow;
class UWorld;

class FRendererViewport : public FViewport
{
public:
  explicit FRendererViewport(TUniquePtr<FRenderer> InRenderer);

  void SetSilentScreenshots(bool bInSilent, const FString& InFilename) override;

  /** Draws World at Size (a flat view or the panorama, as the world's environment says) and reads
   *  it back, for pictures of a size other than the viewport's. */
  bool DrawWorld(UWorld* World, FIntPoint Size, TArray<FColor>& OutImageData);
  /** Draws World at Size without reading it back (the per-frame draw). */
  bool DrawWorld(UWorld* World, FIntPoint Size);

  /** One frame as the window shows it: the world drawn at Size scaled by ScreenPercentage, then
   *  the interface of Window (its last painted elements) over it at Size, read back. Without a
   *  window only the world, scaled to Size. False when the world cannot be drawn. */
  bool DrawFrame(UWorld* World, FIntPoint Size, float ScreenPercentage, const TSharedPtr<SWindow>& Window,
                 TArray<FColor>& OutImageData);
  /** The real fonts the interface is painted (and, once installed there, measured) with. */
  const TSharedRef<FSlateFontService>& GetFonts() const { return Fonts; }

  FRenderer& GetRenderer() { return *Renderer; }
  FWorldRenderScene& GetWorldScene() { return WorldScene; }

protected:
  /** Draws the game world at the viewport's size and reads it back: GetSizeXY().X x .Y colours,
   *  rows from the top, alpha 255. False without a game world or when the size cannot be drawn. */
  bool ReadWholeSurface(TArray<FColor>& OutImageData) override;

private:
  TUniquePtr<FRenderer> Renderer;
  TSharedRef<FSlateFontService> Fonts;
  FWorldRenderScene WorldScene;
  FRenderScene Scene;
};

/** Makes the renderer viewport (once per process; later calls reuse it) and installs it on
 *  GameViewport, keeping the viewport's size. With bPresentingWindow it also registers the
 *  frame's Render stage with GEngine, drawing every frame; headless runs leave it out and draw
 *  when pixels are read. Null, with the reason in OutError when given, when no renderer can be
 *  made. */
FRendererViewport* InstallRendererViewport(UGameViewportClient* GameViewport, bool bPresentingWindow = false,
                                           FString* OutError = nullptr);

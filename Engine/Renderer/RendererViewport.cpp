#include "RendererViewport.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "WorldEnvironment.h"

FRendererViewport::FRendererViewport(TUniquePtr<FRenderer> InRenderer) : Renderer(std::move(InRenderer)) {}

bool FRendererViewport::ReadPixels(TArray<FColor>& OutImageData)
{
  return DrawWorld(GEngine ? GEngine->GetGameWorld() : nullptr, GetSizeXY(), OutImageData);
}

bool FRendererViewport::DrawWorld(UWorld* World, FIntPoint Size, TArray<FColor>& OutImageData)
{
  OutImageData.Reset();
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
      return nullptr;
    }
    GRendererViewport = MakeUnique<FRendererViewport>(std::move(Renderer));
  }
  GameViewport->SetViewport(GRendererViewport.Get());
  if (bPresentingWindow && GEngine)
  {
    FRendererViewport* Viewport = GRendererViewport.Get();
    GEngine->AddPostWorldTickStage(TEXT("Render"), [Viewport](float) {
      if (GEngine)
      {
        Viewport->DrawWorld(GEngine->GetGameWorld(), Viewport->GetSizeXY());
      }
    });
  }
  return GRendererViewport.Get();
}

// Start-up and shut-down of the "Renderer" module.

#include "RendererModule.h"

#include "HighResScreenshot.h"
#include "Modules/ModuleManager.h"
#include "RenderingThread.h"

TAutoConsoleVariable<float> CVarScreenPercentage(
  TEXT("r.ScreenPercentage"), 100.0f,
  TEXT("Size of the rendered scene in percent of the viewport; the picture is scaled to fit."));
TAutoConsoleVariable<FString> CVarSetRes(
  TEXT("r.SetRes"), FString(),
  TEXT("Requested display resolution, for example 1280x720 (w for a window, f for full screen)."));

void FRendererModule::StartupModule()
{
  // GUseThreadedRendering is read just here; turning it on later starts no thread by itself.
  if (GUseThreadedRendering)
  {
    StartRenderingThread();
  }
  FHighResScreenshotCapture::RegisterConsoleCommand();
}

void FRendererModule::ShutdownModule()
{
  FHighResScreenshotCapture::UnregisterConsoleCommand();
  // Needs no check of the setting: it returns at once when no render thread exists, whether the
  // setting was off or the thread could not be created.
  StopRenderingThread();
}

IMPLEMENT_MODULE(FRendererModule, Renderer)

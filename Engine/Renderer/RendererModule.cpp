// Start-up and shut-down of the "Renderer" module.

#include "RendererModule.h"

#include "HighResScreenshot.h"
#include "Modules/ModuleManager.h"
#include "RenderingThread.h"

void FRendererModule::StartupModule()
{
  if (GUseThreadedRendering)
  {
    StartRenderingThread();
  }
  FHighResScreenshotCapture::RegisterConsoleCommand();
}

void FRendererModule::ShutdownModule()
{
  FHighResScreenshotCapture::UnregisterConsoleCommand();
  StopRenderingThread();
}

IMPLEMENT_MODULE(FRendererModule, Renderer)

// Taken by the render-thread and screenshot code, so that a program using either links this file
// and with it the module's registration.
extern const bool GRendererModuleLinked = true;

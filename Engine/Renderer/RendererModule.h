// The "Renderer" module: at start-up it starts the render thread (when GUseThreadedRendering is on)
// and registers the console command "HighResShot"; at shut-down it removes the command and stops
// the render thread after the commands still queued have run. Its console variables exist in every
// program that links it, from static initialisation on.
#pragma once

#include "HAL/IConsoleManager.h"
#include "Modules/ModuleInterface.h"

/** "r.ScreenPercentage": the size of the rendered scene in percent of the viewport (100). */
extern TAutoConsoleVariable<float> CVarScreenPercentage;
/** "r.SetRes": the display resolution asked for, such as 1920x1080 (empty until set). */
extern TAutoConsoleVariable<FString> CVarSetRes;

class FRendererModule : public IModuleInterface
{
public:
  void StartupModule() override;
  void ShutdownModule() override;
};

// The "Renderer" module: at start-up it starts the render thread (when GUseThreadedRendering is on)
// and registers the console command "HighResShot"; at shut-down it removes the command and stops
// the render thread after the commands still queued have run.
#pragma once

#include "Modules/ModuleInterface.h"

class FRendererModule : public IModuleInterface
{
public:
  void StartupModule() override;
  void ShutdownModule() override;
};

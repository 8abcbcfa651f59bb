// UARMaterialManager: the material and scene-configuration manager. A reflected class that is
// never instantiated; its operations are static and work on the process-wide state.
#pragma once

#include "VR.h"

class AVRPlayerController;

UCLASS()
class UARMaterialManager : public UObject
{
  GENERATED_BODY(UARMaterialManager, UObject)

public:
  UARMaterialManager() = default;

  /** The start of a level: category list, paths, the material records of every editable slot,
   *  and the server endpoints of the parameter file. */
  static void Initialize(AVRPlayerController* Controller);
};

// The project's settings, read from "ProjectSettings.json" in the content folder:
//
//   {
//     "GameDefaultMap": "/Game/Maps/StartMap",
//     "GlobalDefaultGameMode": "/Script/VR.VRGameMode",
//     "DefaultPawnClass": "/Script/VR.NewVRCharacter",
//     "HUDClass": "/Script/VR.VRHUD",
//     "ActionMappings": [ { "ActionName": "Jump", "Key": "SpaceBar" } ],
//     "AxisMappings": [ { "AxisName": "MoveForward", "Key": "W", "Scale": 1.0 } ]
//   }
//
// Every member is optional. The pawn and HUD classes replace the game mode's own when given.
// Class paths may name Blueprint classes ("/Game/Blueprints/BP_Pawn").
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "GameFramework/PlayerInput.h"

struct FProjectSettings
{
  FString GameDefaultMap;
  FString GlobalDefaultGameMode;
  FString DefaultPawnClass;
  FString HUDClass;
  TArray<FInputActionKeyMapping> ActionMappings;
  TArray<FInputAxisKeyMapping> AxisMappings;

  /** The settings of the current content folder, read again on every call; defaults (and a
   *  warning for a file that is not valid) when the file is missing or broken. */
  static FProjectSettings Load();
};

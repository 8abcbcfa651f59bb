// AVRGameMode: the game's Blueprint controller class, and the two start-up files read on every
// construction (the class default object's included).
#include "VRGameMode.h"

#include "GameFramework/PlayerController.h"
#include "ParamJson.h"
#include "UObject/CompiledIn.h"
#include "UObject/ConstructorHelpers.h"
#include "VRSettings.h"

// With the engine base's own flags (configuration, transient, not placeable, instanced references).
IMPLEMENT_UCLASS(AVRGameMode, "/Script/VR",
                 CLASS_RequiredAPI | CLASS_HasInstancedReference | CLASS_Config | CLASS_Transient | CLASS_NotPlaceable)
{
  REFLECT_CONFIG(Game);
}

AVRGameMode::AVRGameMode(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
  // Looked up once per process; later constructions keep the first result.
  static ConstructorHelpers::FClassFinder<APlayerController> PlayerControllerBPClass(
      TEXT("/Game/webdata/Blueprints/BP_VRPlayerController"));
  if (PlayerControllerBPClass.Class != nullptr &&
      PlayerControllerBPClass.Class->IsChildOf(APlayerController::StaticClass()))
  {
    PlayerControllerClass = PlayerControllerBPClass.Class;
  }
  LoadSettings();
  LoadParamJson();
}

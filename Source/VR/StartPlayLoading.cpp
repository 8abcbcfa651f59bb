// AStartPlayLoading: opens the level named in the settings file when the start level's script
// asks for it.
#include "StartPlayLoading.h"

#include "Engine/Engine.h"
#include "Kismet/GameplayStatics.h"
#include "UObject/CompiledIn.h"
#include "VRSettings.h"

// The actor base's own flags (instanced references) are named here as well, where the layer's base lacks them.
IMPLEMENT_UCLASS(AStartPlayLoading, "/Script/VR", CLASS_RequiredAPI | CLASS_HasInstancedReference)
{
  REFLECT_FUNCTION(OpenStartLevel, BlueprintCallable);
}

AStartPlayLoading::AStartPlayLoading()
{
  PrimaryActorTick.bCanEverTick = true;
}

void AStartPlayLoading::BeginPlay()
{
  Super::BeginPlay();
}

void AStartPlayLoading::Tick(float DeltaSeconds)
{
  Super::Tick(DeltaSeconds);
}

void AStartPlayLoading::OpenStartLevel()
{
  LoadSettings();
  const FString LevelName = GetOpenLevelName();
  // A name with separators, ".." or other odd characters is refused like an empty one: it names
  // a content path and a snapshot folder that files are written into and deleted from.
  if (IsValidLevelName(LevelName))
  {
    UGameplayStatics::OpenLevel(this, FName(*LevelName), true, FString());
  }
  else if (GEngine)
  {
    GEngine->AddOnScreenDebugMessage(-1, 10.0f, FColor(255, 255, 0), TEXT("读取地图名称为空！"));
  }
}

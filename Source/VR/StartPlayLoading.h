// AStartPlayLoading: the level-loader actor of the start level. Its level script calls
// OpenStartLevel, which opens the level named in the settings file.
#pragma once

#include "VR.h"

#include "GameFramework/Actor.h"

UCLASS()
class AStartPlayLoading : public AActor
{
  GENERATED_BODY(AStartPlayLoading, AActor)

public:
  AStartPlayLoading();

  void BeginPlay() override;
  void Tick(float DeltaSeconds) override;

  /** Opens the level named by "OpenLevelName"; an empty or unusable name shows an on-screen
   *  message instead. */
  UFUNCTION(BlueprintCallable)
  void OpenStartLevel();
};

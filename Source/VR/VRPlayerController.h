// AVRPlayerController: the hub of a level. Its begin play finds the level actors that carry the
// scene functions, publishes itself, runs the start-up scan, sets the window title and creates the
// root overlay, which it owns.
#pragma once

#include "VR.h"

#include "GameFramework/PlayerController.h"
#include "Templates/SharedPointer.h"

class ANewVRCharacter;
class SHUDWidget;

UCLASS(config = Game)
class AVRPlayerController : public APlayerController
{
  GENERATED_BODY(AVRPlayerController, APlayerController)

public:
  AVRPlayerController();
  ~AVRPlayerController() override;

  /** Reflected, Blueprint read-write; the program itself does not use it. */
  UPROPERTY(EditAnywhere, BlueprintReadWrite)
  float TimeTick = 0.0f;

  /** The root overlay; the viewport holds it only weakly. */
  TSharedPtr<SHUDWidget> HUDWidget;
  /** The pawn when it is an ANewVRCharacter. */
  ANewVRCharacter* VRCharacter = nullptr;

  /** The kept level actors (null when the level has none); cleared when the controller ends play. */
  AActor* DayWeatherActor = nullptr;
  AActor* ShadowActor = nullptr;
  AActor* HbaoActor = nullptr;
  AActor* SceneParamsActor = nullptr;
  AActor* CharacterSwitchActor = nullptr;

  void BeginPlay() override;
  void Tick(float DeltaSeconds) override;
  void SetupInputComponent() override;
  void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

  /** Sets the active top-level window's title to "Lumarelle VR 2.1". */
  void SetWindowTitle();
  /** Creates the root overlay and adds it to the game viewport. */
  void CreateHUDWidget();
  /** "SetDayTime" (ApplyDayTime) or "SetWeather" (ApplyWeather) with the value on the kept
   *  day-and-weather actor; nothing without one. */
  void ApplyDayTime(int32 Value);
  void ApplyWeather(int32 Value);

  /** Runs "r.ScreenPercentage <Text>" through the first player controller. */
  void ApplyScreenPercentage(FString Text);
  /** Calls "Hbaoset" (2.8, the parsed value) on the kept ambient-occlusion actor. */
  void ApplyLightAOValue(FString Text);
  /** Calls "BP_ChangeCharacter" on the kept character-switch actor. */
  void ChangeCharacter();

private:
  void FindSceneActors();
};

// AVRPlayerController: the hub of a level. Its begin play finds the level actors that carry the
// scene functions, publishes itself, runs the start-up scan, sets the window title and creates the
// root overlay, which it owns.
#pragma once

#include "VR.h"

#include "Misc/Optional.h"

#include "GameFramework/PlayerController.h"
#include "SceneReferenceParams.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"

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

  /** The kept level actors (unset when the level has none); weak, so that an actor the level
   *  destroys is never called; cleared when the controller ends play. */
  TWeakObjectPtr<AActor> DayWeatherActor;
  TWeakObjectPtr<AActor> ShadowActor;
  TWeakObjectPtr<AActor> HbaoActor;
  TWeakObjectPtr<AActor> SceneParamsActor;
  TWeakObjectPtr<AActor> CharacterSwitchActor;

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
  /** The last hour and weather given to the day-and-weather actor; unset until one is. */
  TOptional<int32> GivenDayTime;
  TOptional<int32> GivenWeather;

  /** Runs "r.ScreenPercentage <Text>" through the first player controller. */
  void ApplyScreenPercentage(FString Text);
  /** Calls "Hbaoset" (2.8, the parsed value) on the kept ambient-occlusion actor. */
  void ApplyLightAOValue(FString Text);
  /** Calls "BP_ChangeCharacter" on the kept character-switch actor. */
  void ChangeCharacter();

  // Operations no control calls; each does nothing when the actor it needs is missing.

  /** "ShadowScaleUpf" (1), "ShadowScaleDownf" (2) or "ShadowScaleStopf" (3) on the shadow actor. */
  void ShadowScale(int32 Mode);
  /** "BP_RecoveryDefault" on the kept character-switch actor. */
  void RecoveryDefault();
  /** "C++Reference" on the kept scene-parameter actor with the block as its parameters. */
  void CallSceneReference(FSceneReferenceParams Params);
  /** "lightswitcher" (0), "BeginWalkingModef" (1) or "BeginFlyingModef" (2) on the first
   *  "EDU_light_C" actor offering it. */
  void SwitchLight(int32 Mode);
  /** "r.SetRes" to the saved screenshot size, then "r.SetRes 1920x1080" (true) or the first again. */
  void SetScreenResolution(bool bDefaultSize);

private:
  void FindSceneActors();
};

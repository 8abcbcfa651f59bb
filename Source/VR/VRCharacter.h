// AVRCharacter: a complete keyboard-and-mouse first-person character: capsule, first-person camera
// and arm mesh, a cube scene capture, walking, jumping, turning and looking (directly and at a
// rate), two speed keys with the on-screen speed indicator, and the pick of the surface under the
// cursor on the left button's release.
#pragma once

#include "VR.h"

#include "GameFramework/Character.h"

class AVRPlayerController;
class UCameraComponent;
class USceneCaptureComponentCube;
class USkeletalMeshComponent;
struct FHitResult;

UCLASS(config = Game)
class AVRCharacter : public ACharacter
{
  GENERATED_BODY(AVRCharacter, ACharacter)

public:
  AVRCharacter();

  UPROPERTY(VisibleDefaultsOnly)
  USkeletalMeshComponent* Mesh1P = nullptr;
  UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
  UCameraComponent* FirstPersonCameraComponent = nullptr;
  UPROPERTY(VisibleAnywhere)
  USceneCaptureComponentCube* SceneCaptureComponentCube = nullptr;
  /** Yaw degrees a second at full deflection of "TurnRate". */
  UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
  float BaseTurnRate = 45.0f;
  /** Pitch degrees a second at full deflection of "LookUpRate". */
  UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
  float BaseLookUpRate = 45.0f;
  /** The speeds at SpeedFactor 1. */
  float BaseSwimSpeed = 0.0f;
  float BaseFlySpeed = 0.0f;
  float BaseWalkSpeed = 0.0f;
  /** The current speed multiplier, on the steps 0.25, 0.5, 1.0, 1.5, 2.0. */
  float SpeedFactor = 0.0f;

  void BeginPlay() override;
  void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
  void SetupPlayerInputComponent(UInputComponent* InInputComponent) override;

  void MoveForward(float Value);
  void MoveRight(float Value);
  /** Nothing: this character walks and has no flying mode. */
  void MoveUp(float Value);
  void TurnAtRate(float Rate);
  void LookUpAtRate(float Rate);
  void AddSpeed();
  void LowerSpeed();
  /** Sets the movement's maximum speeds from the base speeds and shows the level. */
  void ApplySpeedFactor();
  /** Nothing. */
  void OnEscapeReleased();
  void PickMaterialUnderCursor();
  static int32 GetHitMaterialIndex(const FHitResult& Hit);
};

/** The speed keys' steps on the grid 0.25, 0.5, 1.0, 1.5, 2.0: the factor after "AddSpeed" and
 *  after "LowerSpeed", and the level the speed indicator shows for a factor (1 to 5). */
float RaisedSpeedFactor(float Factor);
float LoweredSpeedFactor(float Factor);
int32 SpeedLevelOfFactor(float Factor);

/** The first local player controller as the game's when an AVRCharacter began play; null when it
 *  was another class, and once that character ends play. */
extern AVRPlayerController* GVRCharacterController;

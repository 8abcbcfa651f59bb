// ANewVRCharacter: the player's pawn the rest of the game works with. It carries a cube scene
// capture, records the view it walks through as a camera path and plays the path back one point a
// frame, leaves full screen on Escape and picks the surface under the cursor on the left button's
// release. It binds no movement or look input of its own.
#pragma once

#include "VR.h"

#include "Containers/Array.h"
#include "GameFramework/Character.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

class AVRPlayerController;
class USceneCaptureComponentCube;
struct FHitResult;

/** One recorded frame of the camera path. */
struct FCameraPathPoint
{
  /** Running number within the recording (0, 1, 2, ...). */
  int32 Index = 0;
  FVector Location;
  FRotator Rotation;
  FRotator ControlRotation;
};

UCLASS(config = Game)
class ANewVRCharacter : public ACharacter
{
  GENERATED_BODY(ANewVRCharacter, ACharacter)

public:
  ANewVRCharacter();

  UPROPERTY(VisibleAnywhere)
  USceneCaptureComponentCube* SceneCaptureComponentCube = nullptr;

  bool bRecordingPath = false;
  bool bPlayingPath = false;
  /** Running number of the next recorded point. */
  int32 NextPointIndex = 0;
  /** The next point to play; never negative. */
  int32 PlayIndex = 0;
  TArray<FCameraPathPoint> CameraPath;

  void BeginPlay() override;
  /** The base tick, then one point recorded or played. */
  void Tick(float DeltaSeconds) override;
  void SetupPlayerInputComponent(UInputComponent* InInputComponent) override;

  /** Escape released: leave full screen. */
  void OnEscapeReleased();
  /** Left button released: select the material record of the surface under the cursor. */
  void PickMaterialUnderCursor();
  /** The pick under the cursor, through the game's controller and its editor panel. */
  static void PickMaterialWithController(AVRPlayerController* Controller);
  /** The material slot of the static mesh section holding the hit triangle; -1 for none. */
  static int32 GetHitMaterialIndex(const FHitResult& Hit);

  /** The first local player's character (an ANewVRCharacter) and controller: location, rotation,
   *  control rotation. False, outputs untouched, without such a character. */
  bool GetPlayerViewTransform(FVector& OutLocation, FRotator& OutRotation, FRotator& OutControlRotation) const;
  /** Moves the first local player's character (without sweeping) and turns it and its controller. */
  void SetPlayerViewTransform(FVector Location, FRotator Rotation, FRotator ControlRotation);
  /** Applies the next point; false (nothing changed) past the last one. */
  bool StepCameraPath();
  /** Stops recording and playback and empties the path. */
  void ResetCameraPath();
  void SetRecordingPath(bool bRecording) { bRecordingPath = bRecording; }
  /** Every start and every stop rewinds the path. */
  void SetPlayingPath(bool bPlaying)
  {
    PlayIndex = 0;
    bPlayingPath = bPlaying;
  }
  /** Empties the path; the flags and the playback index stay. */
  void ClearCameraPath();
  int32 GetCameraPathLength() const { return CameraPath.Num(); }

  /** Shows or hides the rain effect: the components attached directly to the capsule whose name
   *  is "raining" (any case); their own children keep their visibility. */
  void ShowRainEffect(bool bVisible);
};

/** Sets "sel" to 1 on the record's material instance and to 0 on every other record's; a negative
 *  index clears every highlight. Records without an instance are skipped. */
void HighlightMaterial(int32 RecordIndex);

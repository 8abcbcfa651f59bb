// APlayerController: the local player's controller. It turns the player's input into bindings
// on itself and its pawn, keeps the control rotation (fed by the pawn's yaw and pitch input),
// runs console commands, and maps screen positions of the game viewport into the world for
// picking.
#pragma once

#include "Engine/EngineBaseTypes.h"
#include "GameFramework/Controller.h"
#include "InputCoreTypes.h"
#include "Math/Vector2D.h"

class AHUD;
class UPlayerInput;
class UInputComponent;

class APlayerController : public AController
{
  GENERATED_BODY(APlayerController, AController)

public:
  APlayerController();

  UPlayerInput* PlayerInput = nullptr;
  AHUD* MyHUD = nullptr;
  bool bShowMouseCursor = false;
  bool bEnableClickEvents = false;
  ECollisionChannel CurrentClickTraceChannel = ECC_Visibility;
  /** Yaw, pitch and roll input of this frame, added to the control rotation when input is
   *  processed. */
  FRotator RotationInput = FRotator::ZeroRotator;
  float InputYawScale = 2.5f;
  float InputPitchScale = -1.75f;
  float InputRollScale = 1.0f;

  /** Makes the player input and the controller's own input component (SetupInputComponent). */
  void InitInputSystem();
  /** Binds the controller's own input; overrides call Super. */
  virtual void SetupInputComponent();

  void Possess(APawn* InPawn) override;
  void UnPossess() override;

  void AddYawInput(float Val) { RotationInput.Yaw += Val * InputYawScale; }
  void AddPitchInput(float Val) { RotationInput.Pitch += Val * InputPitchScale; }
  void AddRollInput(float Val) { RotationInput.Roll += Val * InputRollScale; }

  /** A key event from the game viewport. */
  bool InputKey(const FKey& Key, EInputEvent EventType, float AmountDepressed = 1.0f);
  /** An axis movement (mouse) from the game viewport. */
  bool InputAxis(const FKey& Key, float Delta);
  bool IsInputKeyDown(const FKey& Key) const;

  /** Once a frame before the actors tick: runs the input bindings (the controller's own
   *  component first, then the pawn's) and applies the rotation input. */
  void PlayerTick(float DeltaTime);

  /** Runs a console line through the console; the result text is empty (the console logs). */
  FString ConsoleCommand(const FString& Command, bool bWriteToLog = true);

  /** The mouse position in viewport pixels; false when the viewport has no mouse position. */
  bool GetMousePosition(float& LocationX, float& LocationY) const;
  void GetViewportSize(int32& SizeX, int32& SizeY) const;

  /** The view: the pawn's active camera component when it has one, else the pawn's eyes looking
   *  along the control rotation. */
  void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;
  /** Horizontal field of view of the view, in degrees. */
  float GetFOVAngle() const;

  /** The world ray through a viewport pixel (origin at the view point); false without a
   *  viewport. */
  bool DeprojectScreenPositionToWorld(float ScreenX, float ScreenY, FVector& WorldLocation, FVector& WorldDirection) const;
  /** The hit of the ray through a viewport pixel, up to 100000 units. */
  bool GetHitResultAtScreenPosition(const FVector2D ScreenPosition, const ECollisionChannel TraceChannel,
                                    bool bTraceComplex, FHitResult& HitResult) const;
  bool GetHitResultUnderCursor(ECollisionChannel TraceChannel, bool bTraceComplex, FHitResult& HitResult) const;

  void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

private:
  /** The camera component that gives the view: the pawn's first camera. */
  class UCameraComponent* FindViewCamera() const;
};

/*
 * Carries a local player's input to bindings and to the view, and maps screen positions back into
 * the world. Key and axis events are stored in PlayerInput until PlayerTick runs the bindings,
 * whose look input collects in RotationInput and is then applied to the control rotation. Picking
 * chains several methods: cursor position, viewport size, view point and field of view give a ray,
 * which the world traces. InitInputSystem has to run first, since input calls return false and
 * PlayerTick does nothing without PlayerInput.
 */
#include "GameFramework/PlayerController.h"

#include "Components/CameraComponent.h"
#include "Components/InputComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/ProjectSettings.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerInput.h"
#include "HAL/IConsoleManager.h"
#include "Math/MathUtility.h"
#include "UObject/UObjectGlobals.h"

#include <cmath>
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(APlayerController, "/Script/Engine", CLASS_None) {}

APlayerController::APlayerController()
{
  PrimaryActorTick.bCanEverTick = true;
}

void APlayerController::InitInputSystem()
{
  // Each object is made only when missing, so a repeated call keeps the existing mappings and
  // bindings.
  if (!PlayerInput)
  {
    PlayerInput = NewObject<UPlayerInput>(this, TEXT("PlayerInput"));
    const FProjectSettings Settings = FProjectSettings::Load();
    PlayerInput->ActionMappings = Settings.ActionMappings;
    PlayerInput->AxisMappings = Settings.AxisMappings;
  }
  if (!InputComponent)
  {
    InputComponent = NewObject<UInputComponent>(this, TEXT("PC_InputComponent0"));
    // Called after InputComponent is assigned, so that overrides can bind to it.
    SetupInputComponent();
  }
}

void APlayerController::SetupInputComponent() {}

void APlayerController::Possess(APawn* InPawn)
{
  Super::Possess(InPawn);
  // Pawn is read after the base call, which handles the possession itself. The component is
  // created and bound once per pawn; possessing a pawn that already has one does not add its
  // bindings a second time.
  if (Pawn && !Pawn->InputComponent)
  {
    Pawn->InputComponent = NewObject<UInputComponent>(Pawn, TEXT("PawnInputComponent0"));
    Pawn->SetupPlayerInputComponent(Pawn->InputComponent);
  }
}

void APlayerController::UnPossess()
{
  Super::UnPossess();
}

bool APlayerController::InputKey(const FKey& Key, EInputEvent EventType, float AmountDepressed)
{
  return PlayerInput && PlayerInput->InputKey(Key, EventType, AmountDepressed);
}

bool APlayerController::InputAxis(const FKey& Key, float Delta)
{
  return PlayerInput && PlayerInput->InputAxis(Key, Delta);
}

bool APlayerController::IsInputKeyDown(const FKey& Key) const
{
  return PlayerInput && PlayerInput->IsPressed(Key);
}

void APlayerController::PlayerTick(float DeltaTime)
{
  if (!PlayerInput)
  {
    return;
  }
  // The stack's last component is asked first: the controller's own bindings before the pawn's.
  TArray<UInputComponent*> InputStack;
  // Added first because the stack is walked from its end. A key consumed by the controller's
  // component therefore does not reach the pawn's.
  if (Pawn && Pawn->InputComponent)
  {
    InputStack.Add(Pawn->InputComponent);
  }
  if (InputComponent)
  {
    InputStack.Add(InputComponent);
  }
  PlayerInput->ProcessInputStack(InputStack, DeltaTime);

  // Handlers have already run, so look input they add turns the view in this same frame.
  if (!RotationInput.IsZero())
  {
    FRotator NewRotation = ControlRotation + RotationInput;
    // Looking past straight up or down would flip the view.
    NewRotation.Pitch = FMath::Clamp(FRotator::NormalizeAxis(NewRotation.Pitch), -89.9f, 89.9f);
    // Yaw wraps instead of stopping: 350 plus 20 becomes 10. Pitch is normalized before its clamp,
    // so 350 counts as -10 and is kept, while 95 stops at 89.9.
    NewRotation.Yaw = FRotator::ClampAxis(NewRotation.Yaw);
    SetControlRotation(NewRotation);
  }
  // The input is a per-frame amount; left in place it would keep turning the view on later frames.
  RotationInput = FRotator::ZeroRotator;
}

FString APlayerController::ConsoleCommand(const FString& Command, bool)
{
  IConsoleManager::Get().ProcessUserConsoleInput(*Command);
  return FString();
}

bool APlayerController::GetMousePosition(float& LocationX, float& LocationY) const
{
  const UWorld* World = GetWorld();
  const UGameViewportClient* Viewport = World ? World->GetGameViewport() : nullptr;
  FVector2D Position;
  // On failure the output arguments are left untouched, so callers must check the result.
  if (!Viewport || !Viewport->GetMousePosition(Position))
  {
    return false;
  }
  LocationX = Position.X;
  LocationY = Position.Y;
  return true;
}

void APlayerController::GetViewportSize(int32& SizeX, int32& SizeY) const
{
  // Zeroed first, so a missing world or viewport reads as size 0 by 0, which
  // DeprojectScreenPositionToWorld rejects.
  SizeX = 0;
  SizeY = 0;
  const UWorld* World = GetWorld();
  if (const UGameViewportClient* Viewport = World ? World->GetGameViewport() : nullptr)
  {
    FVector2D Size;
    Viewport->GetViewportSize(Size);
    SizeX = static_cast<int32>(Size.X);
    SizeY = static_cast<int32>(Size.Y);
  }
}

UCameraComponent* APlayerController::FindViewCamera() const
{
  return Pawn ? Pawn->FindComponentByClass<UCameraComponent>() : nullptr;
}

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
  // The order is camera, then pawn eyes, then this controller's own location. With the default eye
  // height, a pawn at z 100 without a camera is viewed from z 164.
  if (const UCameraComponent* Camera = FindViewCamera())
  {
    Camera->GetCameraView(OutLocation, OutRotation);
    return;
  }
  if (Pawn)
  {
    OutLocation = Pawn->GetActorLocation() + FVector(0.0f, 0.0f, Pawn->BaseEyeHeight);
    OutRotation = ControlRotation;
    return;
  }
  OutLocation = GetActorLocation();
  OutRotation = ControlRotation;
}

float APlayerController::GetFOVAngle() const
{
  const UCameraComponent* Camera = FindViewCamera();
  // Without a camera the view is 90 degrees wide, which makes the half-angle tangent in the
  // deprojection 1.
  return Camera ? Camera->FieldOfView : 90.0f;
}

bool APlayerController::DeprojectScreenPositionToWorld(float ScreenX, float ScreenY, FVector& WorldLocation,
                                                       FVector& WorldDirection) const
{
  int32 SizeX = 0;
  int32 SizeY = 0;
  GetViewportSize(SizeX, SizeY);
  // Also keeps the divisions by width and height below from dividing by zero.
  if (SizeX <= 0 || SizeY <= 0)
  {
    return false;
  }
  FVector ViewLocation;
  FRotator ViewRotation;
  GetPlayerViewPoint(ViewLocation, ViewRotation);
  // Perspective with the horizontal field of view across the width: x forward, y right, z up.
  const float TanHalfFov = std::tan(GetFOVAngle() * 0.5f * (PI / 180.0f));
  const float NdcX = (2.0f * ScreenX / static_cast<float>(SizeX)) - 1.0f;
  // Screen y grows downward and the view's z upward, hence the reversed sign.
  const float NdcY = 1.0f - (2.0f * ScreenY / static_cast<float>(SizeY));
  const float Aspect = static_cast<float>(SizeX) / static_cast<float>(SizeY);
  // The vertical part is divided by the aspect ratio because the field of view is horizontal. At
  // 1280 by 720 and 90 degrees, pixel (640, 360) gives (1, 0, 0) and pixel (1280, 0) gives (1, 1,
  // 0.5625).
  const FVector LocalDirection(1.0f, NdcX * TanHalfFov, NdcY * TanHalfFov / Aspect);
  WorldLocation = ViewLocation;
  WorldDirection = ViewRotation.RotateVector(LocalDirection).GetSafeNormal();
  return true;
}

bool APlayerController::GetHitResultAtScreenPosition(const FVector2D ScreenPosition,
                                                     const ECollisionChannel TraceChannel, bool bTraceComplex,
                                                     FHitResult& HitResult) const
{
  FVector Origin;
  FVector Direction;
  const UWorld* World = GetWorld();
  if (!World || !DeprojectScreenPositionToWorld(ScreenPosition.X, ScreenPosition.Y, Origin, Direction))
  {
    return false;
  }
  // Direction has unit length, so the factor is the trace distance in world units.
  const FVector End = Origin + Direction * 100000.0f;
  return World->LineTraceSingleByChannel(HitResult, Origin, End, TraceChannel, FCollisionQueryParams(bTraceComplex, Pawn));
}

bool APlayerController::GetHitResultUnderCursor(ECollisionChannel TraceChannel, bool bTraceComplex,
                                                FHitResult& HitResult) const
{
  float X = 0.0f;
  float Y = 0.0f;
  if (!GetMousePosition(X, Y))
  {
    return false;
  }
  return GetHitResultAtScreenPosition(FVector2D(X, Y), TraceChannel, bTraceComplex, HitResult);
}

void APlayerController::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
  Super::EndPlay(EndPlayReason);
}

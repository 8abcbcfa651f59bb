/*
 * Turns bound input into movement, view rotation, speed steps or a material pick for a walking
 * first-person pawn. The speed keys move a factor along a fixed grid through three free functions,
 * and the factor multiplies base speeds that BeginPlay reads from the movement component, so
 * BeginPlay has to run before a speed key is handled. A global controller pointer, set in
 * BeginPlay and cleared in EndPlay, links the character to the overlay's speed indicator and to
 * the pick, which ANewVRCharacter carries out. While it is null the speeds still change, but the
 * indicator and the pick do nothing.
 */
#include "VRCharacter.h"

#include "Components/CameraComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/InputComponent.h"
#include "Components/SceneCaptureComponentCube.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Kismet/GameplayStatics.h"
#include "NewVRCharacter.h"
#include "SHUDWidget.h"
#include "SSpeedWidget.h"
#include "UObject/Casts.h"
#include "UObject/CompiledIn.h"
#include "VRPlayerController.h"

AVRPlayerController* GVRCharacterController = nullptr;

IMPLEMENT_UCLASS(AVRCharacter, "/Script/VR", CLASS_None)
{
  REFLECT_CONFIG(Game);
  REFLECT_PROPERTY(Mesh1P, VisibleDefaultsOnly);
  REFLECT_PROPERTY(FirstPersonCameraComponent, VisibleAnywhere, BlueprintReadOnly);
  REFLECT_PROPERTY(SceneCaptureComponentCube, VisibleAnywhere);
  REFLECT_PROPERTY(BaseTurnRate, VisibleAnywhere, BlueprintReadOnly);
  REFLECT_PROPERTY(BaseLookUpRate, VisibleAnywhere, BlueprintReadOnly);
}

AVRCharacter::AVRCharacter()
{
  PrimaryActorTick.bCanEverTick = true;
  GetCapsuleComponent()->InitCapsuleSize(42.0f, 96.0f);
  BaseTurnRate = 45.0f;
  BaseLookUpRate = 45.0f;

  FirstPersonCameraComponent = CreateDefaultSubobject<UCameraComponent>(TEXT("FirstPersonCamera"));
  FirstPersonCameraComponent->SetupAttachment(GetCapsuleComponent());
  // The capsule's half height is 96, so a camera 64 above its centre sits 160 above its bottom.
  FirstPersonCameraComponent->SetRelativeLocation(FVector(0.0f, 0.0f, 64.0f));
  // The camera takes the controller's rotation, so pitch input tilts the view while the capsule
  // stays upright.
  FirstPersonCameraComponent->bUsePawnControlRotation = true;

  Mesh1P = CreateDefaultSubobject<USkeletalMeshComponent>(TEXT("CharacterMesh1P"));
  Mesh1P->SetOnlyOwnerSee(true);
  // Hanging the arms on the camera makes them follow the view both sideways and up or down.
  Mesh1P->SetupAttachment(FirstPersonCameraComponent);
  Mesh1P->SetRelativeLocation(FVector(0.0f, 0.0f, -150.0f));
  Mesh1P->bCastDynamicShadow = false;
  Mesh1P->CastShadow = false;

  SceneCaptureComponentCube = CreateDefaultSubobject<USceneCaptureComponentCube>(TEXT("SceneCapture"));
  SceneCaptureComponentCube->SetupAttachment(GetCapsuleComponent());
  SceneCaptureComponentCube->SetRelativeLocation(FVector(0.0f, 0.0f, 0.0f));
  SceneCaptureComponentCube->bCaptureEveryFrame = true;
}

void AVRCharacter::BeginPlay()
{
  // The engine's begin play (components, a content subclass's own begin play) runs first.
  Super::BeginPlay();
  // The speed keys scale the movement's own speeds from factor 1, so the first key press keeps
  // the character walking instead of setting every speed to zero.
  const UCharacterMovementComponent* Movement = GetCharacterMovement();
  BaseSwimSpeed = Movement->MaxSwimSpeed;
  BaseFlySpeed = Movement->MaxFlySpeed;
  BaseWalkSpeed = Movement->MaxWalkSpeed;
  SpeedFactor = 1.0f;
  GVRCharacterController = Cast<AVRPlayerController>(UGameplayStatics::GetPlayerController(this, 0));
}

void AVRCharacter::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
  // A controller of an ended level must not be reached by a later speed key or pick.
  GVRCharacterController = nullptr;
  Super::EndPlay(EndPlayReason);
}

void AVRCharacter::SetupPlayerInputComponent(UInputComponent* InInputComponent)
{
  InInputComponent->BindAction(TEXT("Jump"), IE_Pressed, this, &ACharacter::Jump);
  InInputComponent->BindAction(TEXT("Jump"), IE_Released, this, &ACharacter::StopJumping);
  // Bound to the release, so holding the key changes the speed by one step instead of
  // continuously.
  InInputComponent->BindAction(TEXT("AddSpeed"), IE_Released, this, &AVRCharacter::AddSpeed);
  InInputComponent->BindAction(TEXT("LowerSpeed"), IE_Released, this, &AVRCharacter::LowerSpeed);
  InInputComponent->BindKey(FInputChord(EKeys::Escape), IE_Released, this, &AVRCharacter::OnEscapeReleased);
  InInputComponent->BindKey(FInputChord(EKeys::LeftMouseButton), IE_Released, this,
                            &AVRCharacter::PickMaterialUnderCursor);
  InInputComponent->BindAxis(TEXT("MoveForward"), this, &AVRCharacter::MoveForward);
  InInputComponent->BindAxis(TEXT("MoveRight"), this, &AVRCharacter::MoveRight);
  InInputComponent->BindAxis(TEXT("MoveUp"), this, &AVRCharacter::MoveUp);
  // "Turn" and "LookUp" pass their axis value on unscaled, while the two rate axes go through
  // handlers that scale it by the frame time.
  InInputComponent->BindAxis(TEXT("Turn"), this, &APawn::AddControllerYawInput);
  InInputComponent->BindAxis(TEXT("TurnRate"), this, &AVRCharacter::TurnAtRate);
  InInputComponent->BindAxis(TEXT("LookUp"), this, &APawn::AddControllerPitchInput);
  InInputComponent->BindAxis(TEXT("LookUpRate"), this, &AVRCharacter::LookUpAtRate);
}

void AVRCharacter::MoveForward(float Value)
{
  if (Value != 0.0f)
  {
    AddMovementInput(GetActorForwardVector(), Value);
  }
}

void AVRCharacter::MoveRight(float Value)
{
  if (Value != 0.0f)
  {
    AddMovementInput(GetActorRightVector(), Value);
  }
}

void AVRCharacter::MoveUp(float) {}

void AVRCharacter::TurnAtRate(float Rate)
{
  // The frame time makes the turn independent of the frame rate: rate 1 over a frame of 0.02 s
  // adds 45 * 1 * 0.02 = 0.9 of yaw input.
  AddControllerYawInput(BaseTurnRate * Rate * GetWorld()->GetDeltaSeconds());
}

void AVRCharacter::LookUpAtRate(float Rate)
{
  AddControllerPitchInput(BaseLookUpRate * Rate * GetWorld()->GetDeltaSeconds());
}

void AVRCharacter::AddSpeed()
{
  SpeedFactor = RaisedSpeedFactor(SpeedFactor);
  ApplySpeedFactor();
}

void AVRCharacter::LowerSpeed()
{
  SpeedFactor = LoweredSpeedFactor(SpeedFactor);
  ApplySpeedFactor();
}

void AVRCharacter::ApplySpeedFactor()
{
  UCharacterMovementComponent* Movement = GetCharacterMovement();
  // Each maximum comes from its base, not from its current value, so repeated presses do not
  // compound: a base of 600 gives 900 at factor 1.5 and 600 again at 1.0.
  Movement->MaxSwimSpeed = BaseSwimSpeed * SpeedFactor;
  Movement->MaxFlySpeed = BaseFlySpeed * SpeedFactor;
  Movement->MaxWalkSpeed = BaseWalkSpeed * SpeedFactor;
  if (!GVRCharacterController || !GVRCharacterController->HUDWidget.IsValid() ||
      !GVRCharacterController->HUDWidget->SpeedWidget.IsValid())
  {
    return;
  }
  GVRCharacterController->HUDWidget->SpeedWidget->ShowSpeedLevel(SpeedLevelOfFactor(SpeedFactor));
}

void AVRCharacter::OnEscapeReleased() {}

void AVRCharacter::PickMaterialUnderCursor()
{
  if (GVRCharacterController)
  {
    ANewVRCharacter::PickMaterialWithController(GVRCharacterController);
  }
}

int32 AVRCharacter::GetHitMaterialIndex(const FHitResult& Hit)
{
  return ANewVRCharacter::GetHitMaterialIndex(Hit);
}

float RaisedSpeedFactor(float Factor)
{
  // 0.25 lies off the half steps; adding 0.5 to it would give 0.75, which SpeedLevelOfFactor would
  // report as level 5.
  if (Factor < 0.5f)
  {
    return 0.5f;
  }
  return Factor < 2.0f ? Factor + 0.5f : Factor;
}

float LoweredSpeedFactor(float Factor)
{
  if (Factor > 0.5f)
  {
    return Factor - 0.5f;
  }
  // From 0.5 the next step is 0.25, not 0, and 0.25 stays where it is, so the keys cannot bring
  // the character to a standstill.
  return Factor > 0.25f ? 0.25f : Factor;
}

int32 SpeedLevelOfFactor(float Factor)
{
  // Exact comparison works because every step of the grid has an exact binary form. Level 5 stands
  // for 2.0, but it is also the answer for a factor off the grid, so a new step needs its own case
  // here.
  if (Factor == 0.25f)
  {
    return 1;
  }
  if (Factor == 0.5f)
  {
    return 2;
  }
  if (Factor == 1.0f)
  {
    return 3;
  }
  return Factor == 1.5f ? 4 : 5;
}

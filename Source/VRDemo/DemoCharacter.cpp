/*
 * Gives the player a capsule with an eye-height camera and turns named inputs into walking,
 * looking and jumping. The speed inputs step SpeedFactor, then ApplySpeedFactor writes the scaled
 * limits to the movement component and the level to the HUD. Scaling starts from base speeds that
 * BeginPlay reads once, so BeginPlay has to run before a speed input is handled.
 */
#include "DemoCharacter.h"

#include "Components/CameraComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/InputComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "SHUDWidget.h"
#include "SSpeedWidget.h"
#include "UObject/Casts.h"
#include "UObject/CompiledIn.h"
#include "VRCharacter.h"
#include "VRPlayerController.h"

IMPLEMENT_UCLASS(ADemoCharacter, "/Script/VRDemo", CLASS_None)
{
  REFLECT_PROPERTY(FirstPersonCameraComponent, VisibleAnywhere, BlueprintReadOnly);
}

ADemoCharacter::ADemoCharacter()
{
  // The room is laid out for a person of this size, seeing from 64 units above the capsule's centre.
  GetCapsuleComponent()->InitCapsuleSize(42.0f, 96.0f);
  FirstPersonCameraComponent = CreateDefaultSubobject<UCameraComponent>(TEXT("FirstPersonCamera"));
  FirstPersonCameraComponent->SetupAttachment(GetCapsuleComponent());
  FirstPersonCameraComponent->SetRelativeLocation(FVector(0.0f, 0.0f, 64.0f));
  FirstPersonCameraComponent->bUsePawnControlRotation = true;
}

void ADemoCharacter::BeginPlay()
{
  Super::BeginPlay();
  // The limits are copied before a speed step changes them; read later, an already scaled speed
  // would become the base.
  const UCharacterMovementComponent* Movement = GetCharacterMovement();
  BaseSwimSpeed = Movement->MaxSwimSpeed;
  BaseFlySpeed = Movement->MaxFlySpeed;
  BaseWalkSpeed = Movement->MaxWalkSpeed;
  SpeedFactor = 1.0f;
}

void ADemoCharacter::SetupPlayerInputComponent(UInputComponent* InInputComponent)
{
  Super::SetupPlayerInputComponent(InInputComponent);
  InInputComponent->BindAction(TEXT("Jump"), IE_Pressed, this, &ACharacter::Jump);
  InInputComponent->BindAction(TEXT("Jump"), IE_Released, this, &ACharacter::StopJumping);
  // Bound to the release, so a key held down gives one step, not one each frame.
  InInputComponent->BindAction(TEXT("AddSpeed"), IE_Released, this, &ADemoCharacter::AddSpeed);
  InInputComponent->BindAction(TEXT("LowerSpeed"), IE_Released, this, &ADemoCharacter::LowerSpeed);
  InInputComponent->BindAxis(TEXT("MoveForward"), this, &ADemoCharacter::MoveForward);
  InInputComponent->BindAxis(TEXT("MoveRight"), this, &ADemoCharacter::MoveRight);
  InInputComponent->BindAxis(TEXT("Turn"), this, &APawn::AddControllerYawInput);
  InInputComponent->BindAxis(TEXT("LookUp"), this, &APawn::AddControllerPitchInput);
}

void ADemoCharacter::MoveForward(float Value)
{
  // Axis bindings fire each frame, with 0 at rest, so this skips the idle calls.
  if (Value != 0.0f)
  {
    AddMovementInput(GetActorForwardVector(), Value);
  }
}

void ADemoCharacter::MoveRight(float Value)
{
  if (Value != 0.0f)
  {
    AddMovementInput(GetActorRightVector(), Value);
  }
}

void ADemoCharacter::AddSpeed()
{
  SpeedFactor = RaisedSpeedFactor(SpeedFactor);
  ApplySpeedFactor();
}

void ADemoCharacter::LowerSpeed()
{
  SpeedFactor = LoweredSpeedFactor(SpeedFactor);
  ApplySpeedFactor();
}

void ADemoCharacter::ApplySpeedFactor()
{
  UCharacterMovementComponent* Movement = GetCharacterMovement();
  // Multiplying the base, not the current limit, keeps steps from compounding: a base of 600 gives
  // 900 at factor 1.5 and 600 again at 1.0.
  Movement->MaxSwimSpeed = BaseSwimSpeed * SpeedFactor;
  Movement->MaxFlySpeed = BaseFlySpeed * SpeedFactor;
  Movement->MaxWalkSpeed = BaseWalkSpeed * SpeedFactor;
  const AVRPlayerController* Controller = Cast<AVRPlayerController>(GetController());
  // The new speeds already hold here; without this controller type or its widgets only the
  // indicator is left out.
  if (Controller && Controller->HUDWidget.IsValid() && Controller->HUDWidget->SpeedWidget.IsValid())
  {
    Controller->HUDWidget->SpeedWidget->ShowSpeedLevel(SpeedLevelOfFactor(SpeedFactor));
  }
}

// The pawn of the launcher's test content: walks forward on "MoveForward" and, on the release of
// "Pick", logs the actor under the cursor ("Picked RedBox"), so that a test driving the program
// from outside sees the walk in its screenshot and the click in its log.
#include "Components/InputComponent.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "Logging/LogMacros.h"
#include "UObject/CompiledIn.h"

DEFINE_LOG_CATEGORY_STATIC(LogLaunchTest, Log, All);

class ALaunchTestPawn : public ACharacter
{
  GENERATED_BODY(ALaunchTestPawn, ACharacter)

public:
  void SetupPlayerInputComponent(UInputComponent* InInputComponent) override
  {
    Super::SetupPlayerInputComponent(InInputComponent);
    InInputComponent->BindAxis(TEXT("MoveForward"), this, &ALaunchTestPawn::MoveForward);
    InInputComponent->BindAction(TEXT("Pick"), IE_Released, this, &ALaunchTestPawn::Pick);
    if (APlayerController* Player = dynamic_cast<APlayerController*>(GetController()))
    {
      Player->bShowMouseCursor = true;
    }
  }

private:
  void MoveForward(float Value)
  {
    if (Value != 0.0f)
    {
      AddMovementInput(GetActorForwardVector(), Value);
    }
  }

  void Pick()
  {
    APlayerController* Player = dynamic_cast<APlayerController*>(GetController());
    FHitResult Hit;
    if (Player && Player->GetHitResultUnderCursor(ECC_Visibility, false, Hit) && Hit.GetActor())
    {
      UE_LOG(LogLaunchTest, Display, TEXT("Picked %s"), *Hit.GetActor()->GetName());
    }
    else
    {
      UE_LOG(LogLaunchTest, Display, TEXT("Picked nothing"));
    }
  }
};

IMPLEMENT_UCLASS(ALaunchTestPawn, "/Script/LaunchTest", CLASS_None) {}

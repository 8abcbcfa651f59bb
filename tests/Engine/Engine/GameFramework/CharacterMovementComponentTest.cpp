// A possessed character walks at its maximum walk speed and turns with the controller's yaw input.
#include "EngineTestClasses.h"

#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"

namespace
{
class FCharacterMovementTest : public FEngineFixture
{
protected:
  void SetUp() override
  {
    FEngineFixture::SetUp();
    GEngine->FixedFrameRate = 60.0f;
    GEngine->bUseFixedFrameRate = true;
    // Far from the level's meshes: the walk keeps its height.
    const FVector Start(0.0f, -3000.0f, 100.0f);
    Character = World()->SpawnActor<ACharacter>(ACharacter::StaticClass(), &Start);
    ASSERT_NE(Character, nullptr);
    Controller = World()->GetFirstPlayerController();
    Controller->Possess(Character);
  }

  /** Frames of 1/60 s, each with the same movement input. */
  void Walk(int32 Frames, const FVector& Direction, float Scale)
  {
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
      Character->AddMovementInput(Direction, Scale);
      GEngine->Tick(0.5f);
    }
  }

  ACharacter* Character = nullptr;
  APlayerController* Controller = nullptr;
};
}  // namespace

TEST_F(FCharacterMovementTest, WalkingCoversMaxWalkSpeedPerSecond)
{
  struct FCase
  {
    FVector Direction;
    float Scale;
    FVector Expected;
  };
  // One second at 300 units per second; input longer than one is cut to one.
  const FCase Cases[] = {
      {FVector(1.0f, 0.0f, 0.0f), 1.0f, FVector(300.0f, 0.0f, 0.0f)},
      {FVector(0.0f, 1.0f, 0.0f), 0.5f, FVector(0.0f, 150.0f, 0.0f)},
      {FVector(1.0f, 1.0f, 0.0f), 1.0f, FVector(300.0f / 1.41421356f, 300.0f / 1.41421356f, 0.0f)},
      {FVector(0.0f, 0.0f, 1.0f), 1.0f, FVector(0.0f, 0.0f, 0.0f)},
  };
  Character->GetCharacterMovement()->MaxWalkSpeed = 300.0f;
  for (const FCase& Case : Cases)
  {
    const FVector Before = Character->GetActorLocation();
    Walk(60, Case.Direction, Case.Scale);
    const FVector Moved = Character->GetActorLocation() - Before;
    EXPECT_NEAR(Moved.X, Case.Expected.X, 0.05f);
    EXPECT_NEAR(Moved.Y, Case.Expected.Y, 0.05f);
    EXPECT_NEAR(Moved.Z, Case.Expected.Z, 0.05f);
  }
  // No input: the character stands.
  const FVector Before = Character->GetActorLocation();
  Walk(10, FVector::ZeroVector, 1.0f);
  EXPECT_EQ(Character->GetActorLocation(), Before);
}

TEST_F(FCharacterMovementTest, YawInputTurnsTheControlRotationOncePerFrame)
{
  const float YawBefore = Controller->GetControlRotation().Yaw;
  Character->AddControllerYawInput(4.0f);
  Character->AddControllerYawInput(2.0f);
  GEngine->Tick(0.5f);
  EXPECT_FLOAT_EQ(Controller->GetControlRotation().Yaw - YawBefore, 6.0f * Controller->InputYawScale);
  GEngine->Tick(0.5f);
  EXPECT_FLOAT_EQ(Controller->GetControlRotation().Yaw - YawBefore, 6.0f * Controller->InputYawScale);

  Character->AddControllerPitchInput(2.0f);
  GEngine->Tick(0.5f);
  EXPECT_FLOAT_EQ(Controller->GetControlRotation().Pitch, 2.0f * Controller->InputPitchScale);
}

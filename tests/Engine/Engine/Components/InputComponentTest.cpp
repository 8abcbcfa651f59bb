// Input mappings from the project settings drive the pawn's bound actions, keys and axes.
#include "EngineTestClasses.h"

#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "UObject/Casts.h"

using FInputComponentTest = FEngineFixture;

// Feeds key events to the viewport and reads their effect on the pawn after a Tick. The steps
// build on each other, because a key stays held until its release is sent.
TEST_F(FInputComponentTest, MappedKeysDriveActionsAxesAndKeyBindings)
{
  ATestPawn* Pawn = Cast<ATestPawn>(World()->GetFirstPlayerController()->GetPawn());
  ASSERT_NE(Pawn, nullptr);
  UGameViewportClient* Viewport = GEngine->GameViewport;

  EXPECT_TRUE(Viewport->InputKey(EKeys::SpaceBar, IE_Pressed));
  EXPECT_TRUE(Viewport->InputKey(EKeys::W, IE_Pressed));
  GEngine->Tick(1.0f / 60.0f);
  EXPECT_EQ(Pawn->Jumps, 1);
  // One tick has run, so the axis binding has been called once.
  ASSERT_EQ(Pawn->ForwardValues.size(), 1u);
  EXPECT_FLOAT_EQ(Pawn->ForwardValues.back(), 1.0f);

  // Held keys keep the axis up; the action fires on the press only.
  Viewport->InputKey(EKeys::S, IE_Pressed);
  // W adds 1 and S subtracts 1, so with both held the axis is 0. Once W is released only the -1 of
  // S remains.
  GEngine->Tick(1.0f / 60.0f);
  EXPECT_EQ(Pawn->Jumps, 1);
  EXPECT_FLOAT_EQ(Pawn->ForwardValues.back(), 0.0f);

  Viewport->InputKey(EKeys::W, IE_Released);
  Viewport->InputKey(EKeys::Escape, IE_Pressed);
  GEngine->Tick(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(Pawn->ForwardValues.back(), -1.0f);
  // Escape is bound to its release, so the press counts nothing and the count changes only after
  // the release below.
  EXPECT_EQ(Pawn->Escapes, 0);
  Viewport->InputKey(EKeys::Escape, IE_Released);
  GEngine->Tick(1.0f / 60.0f);
  EXPECT_EQ(Pawn->Escapes, 1);
}

TEST_F(FInputComponentTest, MouseMovementTurnsTheControlRotationForOneFrame)
{
  APlayerController* Controller = World()->GetFirstPlayerController();
  GEngine->GameViewport->InputAxis(EKeys::MouseX, 4.0f);
  GEngine->Tick(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(Controller->GetControlRotation().Yaw, 4.0f * Controller->InputYawScale);
  // No new movement arrives before this tick. If the earlier 4 were applied again, the yaw would
  // double.
  GEngine->Tick(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(Controller->GetControlRotation().Yaw, 4.0f * Controller->InputYawScale);
  // A name that is no known key is reported as not handled.
  EXPECT_FALSE(GEngine->GameViewport->InputKey(FKey(TEXT("NotAKey")), IE_Pressed));
}

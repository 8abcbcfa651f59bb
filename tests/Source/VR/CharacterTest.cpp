// The first-person characters on a test level (a floor, a wall ahead of the start and two
// two-slot panels with "sel" materials at the sides), driven through the real input: walking
// by the mapped keys, the speed keys with their indicator, picking a surface under the cursor,
// and recording and playing back the camera path. Frames are 1/60 s.
#include "Components/CameraComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/SceneCaptureComponentCube.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/Engine.h"
#include "Engine/EngineUtils.h"
#include "Engine/GameViewportClient.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/Paths.h"
#include "Containers/StringConv.h"
#include "SlateTestDriver.h"
#include "Templates/UniquePtr.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"

#include "DemoCharacter.h"
#include "Fixtures/GameContentFixture.h"
#include "GameStatics.h"
#include "NewVRCharacter.h"
#include "SEditorBox.h"
#include "SMaterialParametersWidget.h"
#include "SHUDWidget.h"
#include "SSpeedWidget.h"
#include "VRCharacter.h"
#include "VRPlayerController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace
{
constexpr float Frame = 1.0f / 60.0f;
/** The wall's face across the walk from the start; the character's capsule radius. */
constexpr float WallX = 1000.0f;
constexpr float Radius = 42.0f;

class FCharacterTest : public FGameContentFixture
{
protected:
  void SetUp() override
  {
    FGameContentFixture::SetUp();
    std::filesystem::copy(SourceContent(), ContentDir,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    Driver = MakeUnique<FSlateTestDriver>(FVector2D(1280.0f, 720.0f));
    GEngine = NewObject<UEngine>();
    ASSERT_TRUE(GEngine->Start(1280, 720));
    GEngine->FixedFrameRate = 60.0f;
    GEngine->bUseFixedFrameRate = true;
    // A start level may travel on by itself; that travel ends before the test's level opens.
    Tick(1);
    if (!Level().IsEmpty())
    {
      ASSERT_TRUE(GEngine->LoadMap(Level()));
      ASSERT_FALSE(GEngine->HasPendingTravel());
    }
    Tick(5);
    Controller = Cast<AVRPlayerController>(World()->GetFirstPlayerController());
    ASSERT_NE(Controller, nullptr);
    Player = Cast<ACharacter>(Controller->GetPawn());
    ASSERT_NE(Player, nullptr);
    Character = Cast<AVRCharacter>(Player);
    ASSERT_EQ(Character != nullptr, PawnIsKeyboardCharacter());
    ASSERT_TRUE(Controller->HUDWidget.IsValid());
  }

  void TearDown() override
  {
    DestroyTestEngine();
    Driver.Reset();
    FGameContentFixture::TearDown();
  }

  /** The content the test copies and plays on, and the level it opens after the start level.
   *  The test content's assets have names of their own: loaded assets stay for the process, and
   *  the demo room's test runs in the same one. */
  virtual std::filesystem::path SourceContent() const
  {
    return std::filesystem::path(VR_DEMO_CONTENT) / "../tests/Source/VR/CharacterContent";
  }
  virtual FString Level() const { return FString(); }
  /** Whether the content's pawn is the game's keyboard character (the test content's is). */
  virtual bool PawnIsKeyboardCharacter() const { return true; }

  UWorld* World() const { return GEngine->GetGameWorld(); }
  void Tick(int32 Frames)
  {
    for (int32 Index = 0; Index < Frames; ++Index)
    {
      GEngine->Tick(Frame);
    }
  }
  SEditorBox& Editor() const { return *Controller->HUDWidget->EditorBox; }
  SSpeedWidget& Speed() const { return *Controller->HUDWidget->SpeedWidget; }
  /** The "sel" value of each material record's instance. */
  std::vector<float> Highlights() const
  {
    std::vector<float> Values;
    for (const FMaterialRecord& Record : GMaterialRecords)
    {
      float Value = -1.0f;
      EXPECT_TRUE(Record.MaterialInstance && Record.MaterialInstance->GetScalarParameterValue(TEXT("sel"), Value));
      Values.push_back(Value);
    }
    return Values;
  }
  AStaticMeshActor* FindMeshActor(const TCHAR* Name) const
  {
    for (TActorIterator<AStaticMeshActor> It(World()); It; ++It)
    {
      if (It->GetName() == Name)
      {
        return *It;
      }
    }
    return nullptr;
  }
  /** Stands the player's character a little before Panel_01, looking at it. */
  void FacePanel()
  {
    const FVector Location(0.0f, 1000.0f, Player->GetActorLocation().Z);
    Controller->GetPawn()->SetActorLocation(Location);
    Controller->SetControlRotation(FRotator(0.0f, 90.0f, 0.0f));
    Tick(1);
  }
  /** A left click at a viewport position, facing the panel (moving the mouse there turns the
   *  view, so the view is set again once the cursor is in place). */
  void ClickScene(float X, float Y)
  {
    Driver->MoveMouseTo(FVector2D(X, Y));
    Tick(1);
    FacePanel();
    ASSERT_TRUE(Driver->ClickAt(FVector2D(X, Y)));
    Tick(1);
  }

  /** Steps through the speed levels with E and Q: the player's factor (read by Factor), its
   *  movement's three speeds and the speed indicator follow; the indicator hides 2 s after the
   *  last key. */
  void CheckSpeedKeys(const std::function<float()>& Factor)
  {
    struct FStep
    {
      FKey Key;
      float Factor;
      int32 Level;
    };
    // The character starts at factor 1 with the movement's own speeds as the base.
    const FStep Steps[] = {
        {EKeys::E, 1.5f, 4}, {EKeys::E, 2.0f, 5}, {EKeys::E, 2.0f, 5},  {EKeys::Q, 1.5f, 4}, {EKeys::Q, 1.0f, 3},
        {EKeys::Q, 0.5f, 2}, {EKeys::Q, 0.25f, 1}, {EKeys::Q, 0.25f, 1}, {EKeys::E, 0.5f, 2},
    };
    const UCharacterMovementComponent* Movement = Player->GetCharacterMovement();
    const float BaseWalk = Movement->MaxWalkSpeed;
    const float BaseFly = Movement->MaxFlySpeed;
    const float BaseSwim = Movement->MaxSwimSpeed;
    EXPECT_EQ(Factor(), 1.0f);
    EXPECT_EQ(Speed().GetVisibility(), EVisibility::Hidden);
    for (const FStep& Step : Steps)
    {
      SCOPED_TRACE(testing::Message() << "to " << Step.Factor);
      ASSERT_TRUE(Driver->PressKey(Step.Key));
      Tick(1);
      EXPECT_EQ(Factor(), Step.Factor);
      EXPECT_FLOAT_EQ(Movement->MaxWalkSpeed, BaseWalk * Step.Factor);
      EXPECT_FLOAT_EQ(Movement->MaxFlySpeed, BaseFly * Step.Factor);
      EXPECT_FLOAT_EQ(Movement->MaxSwimSpeed, BaseSwim * Step.Factor);
      EXPECT_TRUE(Driver->IsShown(Speed()));
      Tick(1);
      // The bar asks for 17 units a level (level 5 overhangs the 82-unit frame).
      EXPECT_FLOAT_EQ(Speed().SpeedBarBox->GetDesiredSize().X, 17.0f * static_cast<float>(Step.Level));
    }

    // A key 1.5 s after another keeps the indicator up until 2 s after the second.
    Tick(150);
    EXPECT_EQ(Speed().GetVisibility(), EVisibility::Hidden);
    ASSERT_TRUE(Driver->PressKey(EKeys::E));
    Tick(90);
    ASSERT_TRUE(Driver->PressKey(EKeys::E));
    Tick(90);
    EXPECT_TRUE(Driver->IsShown(Speed()));
    Tick(28);
    EXPECT_TRUE(Driver->IsShown(Speed()));
    Tick(2);
    EXPECT_EQ(Speed().GetVisibility(), EVisibility::Hidden);
  }

  TUniquePtr<FSlateTestDriver> Driver;
  AVRPlayerController* Controller = nullptr;
  /** The player's pawn; Character is the same pawn when it is the keyboard character. */
  ACharacter* Player = nullptr;
  AVRCharacter* Character = nullptr;
};

/** The demo's own content and room. */
class FDemoRoomCharacterTest : public FCharacterTest
{
protected:
  std::filesystem::path SourceContent() const override { return VR_DEMO_CONTENT; }
  FString Level() const override { return TEXT("/Game/Maps/Map_Room"); }
  bool PawnIsKeyboardCharacter() const override { return false; }
  ADemoCharacter* Demo() const { return Cast<ADemoCharacter>(Player); }
};
}  // namespace

TEST_F(FDemoRoomCharacterTest, InTheDemoRoomTheCharacterStepsOntoTheRugAndTheTableStopsIt)
{
  // The table's top spans X from 220 to 340 at a height the character cannot step over; the rug
  // (2 high) lies under it from X = 155.
  const FVector Start = Player->GetActorLocation();
  EXPECT_NEAR(Start.X, 0.0f, 0.01f);
  EXPECT_GT(Start.Z, 96.0f);
  EXPECT_LT(Start.Z, 96.0f + 2.5f);
  ASSERT_TRUE(Driver->KeyDown(EKeys::Up));
  Tick(60);
  ASSERT_TRUE(Driver->KeyUp(EKeys::Up));
  const FVector Stopped = Player->GetActorLocation();
  EXPECT_LE(Stopped.X, 220.0f - Radius);
  EXPECT_GE(Stopped.X, 220.0f - Radius - 0.2f);
  EXPECT_GT(Stopped.Z, 2.0f + 96.0f);
  EXPECT_LT(Stopped.Z, 2.0f + 96.0f + 2.5f);
  EXPECT_TRUE(Player->GetCharacterMovement()->IsMovingOnGround());

  // To the left the walk goes on until the cabinet against the left wall (its front at Y = -445).
  ASSERT_TRUE(Driver->KeyDown(EKeys::A));
  Tick(120);
  ASSERT_TRUE(Driver->KeyUp(EKeys::A));
  EXPECT_LE(Player->GetActorLocation().Y, -445.0f + Radius + 0.2f);
  EXPECT_GE(Player->GetActorLocation().Y, -445.0f + Radius);
  EXPECT_NEAR(Player->GetActorLocation().X, Stopped.X, 0.1f);

  // The room's character switch: the second character flies level beside the table, and the
  // sofa (its seat's front at X = 355) still stops it.
  AActor* Scene = nullptr;
  for (TActorIterator<AActor> It(World()); It; ++It)
  {
    Scene = It->GetName() == TEXT("RoomScene") ? *It : Scene;
  }
  ASSERT_NE(Scene, nullptr);
  UFunction* Switch = Scene->FindFunction(TEXT("BP_ChangeCharacter"));
  ASSERT_NE(Switch, nullptr);
  Scene->ProcessEvent(Switch, nullptr);
  EXPECT_TRUE(Player->GetCharacterMovement()->IsFlying());
  const FVector Flying = Player->GetActorLocation();
  ASSERT_TRUE(Driver->KeyDown(EKeys::D));
  Tick(30);
  ASSERT_TRUE(Driver->KeyUp(EKeys::D));
  ASSERT_TRUE(Driver->KeyDown(EKeys::W));
  Tick(60);
  ASSERT_TRUE(Driver->KeyUp(EKeys::W));
  EXPECT_NEAR(Player->GetActorLocation().Z, Flying.Z, 0.01f);
  EXPECT_LE(Player->GetActorLocation().X, 355.0f - Radius);
  EXPECT_GE(Player->GetActorLocation().X, 355.0f - Radius - 0.2f);
  Scene->ProcessEvent(Switch, nullptr);
  Tick(60);
  EXPECT_TRUE(Player->GetCharacterMovement()->IsMovingOnGround());
}

TEST_F(FDemoRoomCharacterTest, TheDemoPawnIsTheRecordingCharacterWithAViewAndTheSpeedKeys)
{
  // The character the camera path, the snapshots and the export work with.
  ASSERT_NE(Demo(), nullptr);
  EXPECT_EQ(Controller->VRCharacter, Demo());
  EXPECT_EQ(Player->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(), 96.0f);
  ASSERT_NE(Demo()->FirstPersonCameraComponent, nullptr);
  EXPECT_EQ(Demo()->FirstPersonCameraComponent->GetAttachParent(), Player->GetCapsuleComponent());
  FVector Eye;
  FRotator Look;
  Controller->GetPlayerViewPoint(Eye, Look);
  EXPECT_NEAR(Eye.Z, Player->GetActorLocation().Z + 64.0f, 0.01f);

  // A drag over the scene turns and tilts the view.
  const FRotator Before = Controller->GetControlRotation();
  ASSERT_TRUE(Driver->MouseDown(FVector2D(640.0f, 360.0f), EKeys::RightMouseButton));
  Driver->MoveMouseTo(FVector2D(680.0f, 380.0f));
  Tick(1);
  ASSERT_TRUE(Driver->MouseUp(FVector2D(680.0f, 380.0f), EKeys::RightMouseButton));
  EXPECT_GT(FMath::Fmod(Controller->GetControlRotation().Yaw - Before.Yaw + 360.0f, 360.0f), 0.5f);
  EXPECT_NE(Controller->GetControlRotation().Pitch, Before.Pitch);

  // Walking with the keys while the path records: one point a frame, along the walk.
  Demo()->SetRecordingPath(true);
  ASSERT_TRUE(Driver->KeyDown(EKeys::S));
  Tick(10);
  ASSERT_TRUE(Driver->KeyUp(EKeys::S));
  Demo()->SetRecordingPath(false);
  ASSERT_EQ(Demo()->GetCameraPathLength(), 10);
  EXPECT_GT(FVector::Dist(Demo()->CameraPath[0].Location, Demo()->CameraPath[9].Location), 50.0f);

  CheckSpeedKeys([this] { return Demo()->SpeedFactor; });
}

TEST_F(FCharacterTest, TheKeyboardCharacterIsBuiltAndBeginsPlayAsTheEngineExpects)
{
  EXPECT_EQ(Character->GetCapsuleComponent()->GetScaledCapsuleRadius(), 42.0f);
  EXPECT_EQ(Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(), 96.0f);
  ASSERT_NE(Character->FirstPersonCameraComponent, nullptr);
  EXPECT_EQ(Character->FirstPersonCameraComponent->GetName(), FString(TEXT("FirstPersonCamera")));
  EXPECT_EQ(Character->FirstPersonCameraComponent->GetAttachParent(), Character->GetCapsuleComponent());
  EXPECT_EQ(Character->FirstPersonCameraComponent->RelativeLocation, FVector(0.0f, 0.0f, 64.0f));
  EXPECT_TRUE(Character->FirstPersonCameraComponent->bUsePawnControlRotation);
  ASSERT_NE(Character->Mesh1P, nullptr);
  EXPECT_EQ(Character->Mesh1P->GetName(), FString(TEXT("CharacterMesh1P")));
  EXPECT_EQ(Character->Mesh1P->GetAttachParent(), Character->FirstPersonCameraComponent);
  EXPECT_EQ(Character->Mesh1P->RelativeLocation, FVector(0.0f, 0.0f, -150.0f));
  EXPECT_TRUE(Character->Mesh1P->bOnlyOwnerSee);
  EXPECT_FALSE(Character->Mesh1P->CastShadow);
  EXPECT_FALSE(Character->Mesh1P->bCastDynamicShadow);
  ASSERT_NE(Character->SceneCaptureComponentCube, nullptr);
  EXPECT_EQ(Character->SceneCaptureComponentCube->GetName(), FString(TEXT("SceneCapture")));
  EXPECT_TRUE(Character->SceneCaptureComponentCube->bCaptureEveryFrame);
  // The engine's own begin play ran: the components began play too.
  EXPECT_TRUE(Character->GetCharacterMovement()->HasBegunPlay());
  EXPECT_TRUE(Character->FirstPersonCameraComponent->HasBegunPlay());
  EXPECT_EQ(GVRCharacterController, Controller);
  // The keyboard character is not the one the camera path and the export work with.
  EXPECT_EQ(Controller->VRCharacter, nullptr);
}

TEST_F(FCharacterTest, TheForwardKeyWalksAtTheWalkSpeedUntilTheWallStopsIt)
{
  const UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
  EXPECT_TRUE(Movement->IsMovingOnGround());
  const FVector Start = Character->GetActorLocation();
  // Standing on the floor (its top at 0), a small gap under the capsule.
  EXPECT_GT(Start.Z, 96.0f);
  EXPECT_LT(Start.Z, 96.0f + 2.5f);

  ASSERT_TRUE(Driver->KeyDown(EKeys::W));
  Tick(60);
  const FVector Walked = Character->GetActorLocation() - Start;
  EXPECT_NEAR(Walked.X, 600.0f, 0.05f);
  EXPECT_NEAR(Walked.Y, 0.0f, 0.05f);
  EXPECT_NEAR(Walked.Z, 0.0f, 0.05f);

  Tick(60);
  EXPECT_LE(Character->GetActorLocation().X, WallX - Radius);
  EXPECT_GE(Character->GetActorLocation().X, WallX - Radius - 0.2f);
  ASSERT_TRUE(Driver->KeyUp(EKeys::W));

  // Sideways with D along the wall: the walk goes on.
  const float AlongWall = Character->GetActorLocation().Y;
  ASSERT_TRUE(Driver->KeyDown(EKeys::D));
  Tick(30);
  ASSERT_TRUE(Driver->KeyUp(EKeys::D));
  EXPECT_NEAR(Character->GetActorLocation().Y - AlongWall, 300.0f, 0.05f);
}

TEST_F(FCharacterTest, TheSpeedKeysStepThroughTheLevelsAndTheIndicatorHidesAfterTwoSeconds)
{
  CheckSpeedKeys([this] { return Character->SpeedFactor; });
}

TEST_F(FCharacterTest, AClickPicksTheRecordOfTheSlotUnderTheCursorAndEmptySpaceClearsIt)
{
  // Records in actor order: Panel_01 slots 0 and 1, then Panel_02 slots 0 and 1.
  ASSERT_EQ(GMaterialRecords.Num(), 4);
  Editor().SetVisibility(EVisibility::Visible);
  FacePanel();
  struct FClick
  {
    float X;
    float Y;
    int32 Selected;
    std::vector<float> Sel;
  };
  const FClick Clicks[] = {
      // Left of the centre: slot 0 of Panel_01; right of it: slot 1.
      {320.0f, 360.0f, 0, {1, 0, 0, 0}},
      {960.0f, 360.0f, 1, {0, 1, 0, 0}},
      // The same surface again deselects it.
      {960.0f, 360.0f, -1, {0, 0, 0, 0}},
      {320.0f, 360.0f, 0, {1, 0, 0, 0}},
      // Above the panel: the sky, nothing hit.
      {640.0f, 5.0f, -1, {0, 0, 0, 0}},
  };
  for (const FClick& Click : Clicks)
  {
    SCOPED_TRACE(testing::Message() << Click.X << "," << Click.Y);
    ClickScene(Click.X, Click.Y);
    EXPECT_EQ(Editor().SelectedRecordIndex, Click.Selected);
    EXPECT_EQ(Highlights(), Click.Sel);
    // The parameter panel holds the selected surface's instance, and none once nothing is.
    EXPECT_EQ(Editor().MaterialParametersWidget->MaterialInstance.Get(),
              Click.Selected >= 0 ? GMaterialRecords[Click.Selected].MaterialInstance : nullptr);
  }

  // The speed indicator over everything lets the click through to the scene.
  ASSERT_TRUE(Driver->PressKey(EKeys::E));
  Tick(1);
  ASSERT_TRUE(Driver->IsShown(Speed()));
  const TSharedPtr<SWidget> UnderBar = Driver->GetWidgetAt(Driver->GetRect(*Speed().SpeedBarBox).GetCenter());
  const TSharedPtr<SWidget> BarImage = Speed().SpeedBarBox->GetChildren()->GetChildAt(0);
  EXPECT_NE(UnderBar, BarImage);
  EXPECT_NE(UnderBar, Speed().SpeedBarBox);
  ClickScene(960.0f, 360.0f);
  EXPECT_EQ(Editor().SelectedRecordIndex, 1);

  // With the editor hidden a pick selects nothing.
  Editor().SetVisibility(EVisibility::Hidden);
  ClickScene(320.0f, 360.0f);
  EXPECT_EQ(Editor().SelectedRecordIndex, 1);
}

TEST_F(FCharacterTest, ASlotPickedWhereACoarserLevelOfDetailIsDrawnStillFindsItsRecord)
{
  // The panel's level 1 is one section over other vertex numbers, as a distant panel is drawn.
  AStaticMeshActor* Panel = FindMeshActor(TEXT("Panel_01"));
  ASSERT_NE(Panel, nullptr);
  Panel->GetStaticMeshComponent()->PreviousLODLevel = 1;
  Editor().SetVisibility(EVisibility::Visible);
  FacePanel();
  ClickScene(960.0f, 360.0f);
  EXPECT_EQ(Editor().SelectedRecordIndex, 1);
  EXPECT_EQ(Highlights(), (std::vector<float>{0, 1, 0, 0}));

  FHitResult Hit;
  ASSERT_TRUE(Controller->GetHitResultAtScreenPosition(FVector2D(320.0f, 360.0f), ECC_Visibility, true, Hit));
  EXPECT_EQ(ANewVRCharacter::GetHitMaterialIndex(Hit), 0);
  EXPECT_EQ(AVRCharacter::GetHitMaterialIndex(Hit), 0);
  Hit.FaceIndex = -1;
  EXPECT_EQ(ANewVRCharacter::GetHitMaterialIndex(Hit), -1);
  Hit.FaceIndex = 4;
  EXPECT_EQ(ANewVRCharacter::GetHitMaterialIndex(Hit), -1);
}

TEST_F(FCharacterTest, TheOtherCharacterPicksTooAndItsRecordedPathPlaysBackPointByPoint)
{
  ANewVRCharacter* Player = World()->SpawnActor<ANewVRCharacter>(ANewVRCharacter::StaticClass());
  ASSERT_NE(Player, nullptr);
  Controller->Possess(Player);
  Tick(5);
  Editor().SetVisibility(EVisibility::Visible);
  FacePanel();
  ClickScene(320.0f, 360.0f);
  EXPECT_EQ(Editor().SelectedRecordIndex, 0);

  // Record while walking and turning.
  Player->SetRecordingPath(true);
  constexpr int32 N = 6;
  for (int32 Index = 0; Index < N; ++Index)
  {
    Player->AddMovementInput(FVector(1.0f, 0.0f, 0.0f));
    Player->AddControllerYawInput(2.0f);
    Tick(1);
  }
  Player->SetRecordingPath(false);
  Tick(3);
  ASSERT_EQ(Player->GetCameraPathLength(), N);
  for (int32 Index = 0; Index < N; ++Index)
  {
    EXPECT_EQ(Player->CameraPath[Index].Index, Index);
  }
  EXPECT_NE(Player->CameraPath[0].Location, Player->CameraPath[N - 1].Location);

  // Played back one point a frame, in order; the frame after the last ends the playback.
  Player->SetPlayingPath(true);
  for (int32 Index = 0; Index < N; ++Index)
  {
    SCOPED_TRACE(testing::Message() << "point " << Index);
    Tick(1);
    const FCameraPathPoint& Point = Player->CameraPath[Index];
    EXPECT_TRUE(Player->GetActorLocation().Equals(Point.Location, 1e-3f));
    EXPECT_TRUE(Player->GetActorRotation().Equals(Point.Rotation, 1e-3f));
    EXPECT_TRUE(Controller->GetControlRotation().Equals(Point.ControlRotation, 1e-3f));
    EXPECT_TRUE(Player->bPlayingPath);
  }
  Tick(1);
  EXPECT_FALSE(Player->bPlayingPath);
  EXPECT_EQ(Player->PlayIndex, 0);

  // Stepping, as the panoramic export does: true for each point, then false with nothing changed.
  for (int32 Index = 0; Index < N; ++Index)
  {
    EXPECT_TRUE(Player->StepCameraPath());
  }
  const FVector Last = Player->GetActorLocation();
  EXPECT_FALSE(Player->StepCameraPath());
  EXPECT_FALSE(Player->StepCameraPath());
  EXPECT_EQ(Player->PlayIndex, N);
  EXPECT_EQ(Player->GetActorLocation(), Last);

  // A new recording continues the numbering; a reset empties the path and stops everything.
  Player->SetRecordingPath(true);
  Tick(1);
  EXPECT_EQ(Player->CameraPath.Last().Index, N);
  Player->ResetCameraPath();
  EXPECT_EQ(Player->GetCameraPathLength(), 0);
  EXPECT_FALSE(Player->bRecordingPath);
  Tick(1);
  EXPECT_EQ(Player->GetCameraPathLength(), 0);
}

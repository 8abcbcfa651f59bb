// A possessed character walks at its maximum walk speed on the level's meshes: it falls onto a
// floor, is stopped by walls and slides along them, climbs steps up to its step height, falls off
// ledges; flying moves in all directions but not through walls. Frames are 1/60 s.
#include "EngineTestClasses.h"

#include "Components/CapsuleComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "UObject/UObjectGlobals.h"

namespace
{
/** A box of that size centred at Centre, blocking like any level mesh. */
AStaticMeshActor* SpawnBox(UWorld* World, const FVector& Centre, const FVector& Size)
{
  UStaticMesh* Mesh = NewObject<UStaticMesh>(World);
  FStaticMeshLODResources LOD;
  UStaticMesh::BuildBox(LOD, Size, 1);
  Mesh->RenderData.LODResources.Add(std::move(LOD));
  AStaticMeshActor* Box = World->SpawnActor<AStaticMeshActor>(AStaticMeshActor::StaticClass(), &Centre);
  Box->GetStaticMeshComponent()->SetStaticMesh(Mesh);
  return Box;
}

/** The test scenes lie here, away from the test level's own wall near the origin. */
const FVector Site(0.0f, 3000.0f, 0.0f);
constexpr float HalfHeight = 88.0f;
constexpr float Radius = 34.0f;

class FCharacterMovementTest : public FEngineFixture
{
protected:
  void SetUp() override
  {
    FEngineFixture::SetUp();
    GEngine->FixedFrameRate = 60.0f;
    GEngine->bUseFixedFrameRate = true;
    Controller = World()->GetFirstPlayerController();
  }

  void SpawnCharacter(const FVector& Start)
  {
    Character = World()->SpawnActor<ACharacter>(ACharacter::StaticClass(), &Start);
    ASSERT_NE(Character, nullptr);
    Controller->Possess(Character);
    Movement = Character->GetCharacterMovement();
  }

  /** A floor whose top is at height 0 around the site. */
  void SpawnFloor() { SpawnBox(World(), Site + FVector(0.0f, 0.0f, -50.0f), FVector(4000.0f, 2000.0f, 100.0f)); }

  /** Frames of 1/60 s, each with the same movement input. */
  void Walk(int32 Frames, const FVector& Direction, float Scale = 1.0f)
  {
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
      Character->AddMovementInput(Direction, Scale);
      GEngine->Tick(0.5f);
    }
  }

  FVector Location() const { return Character->GetActorLocation(); }

  /** Standing on a floor whose top is at FloorZ: a small gap under the capsule. */
  void ExpectStandingOn(float FloorZ) const
  {
    EXPECT_TRUE(Movement->IsMovingOnGround());
    EXPECT_GE(Location().Z, FloorZ + HalfHeight + 0.5f);
    EXPECT_LE(Location().Z, FloorZ + HalfHeight + 2.5f);
  }

  APlayerController* Controller = nullptr;
  ACharacter* Character = nullptr;
  UCharacterMovementComponent* Movement = nullptr;
};
}  // namespace

TEST_F(FCharacterMovementTest, WithNothingBelowTheWalkKeepsItsHeightAndCoversMaxWalkSpeedPerSecond)
{
  SpawnCharacter(FVector(0.0f, -3000.0f, 100.0f));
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
  Movement->MaxWalkSpeed = 300.0f;
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(testing::Message() << Case.Direction.X << "," << Case.Direction.Y << "," << Case.Direction.Z);
    const FVector Before = Location();
    Walk(60, Case.Direction, Case.Scale);
    const FVector Moved = Location() - Before;
    EXPECT_NEAR(Moved.X, Case.Expected.X, 0.05f);
    EXPECT_NEAR(Moved.Y, Case.Expected.Y, 0.05f);
    EXPECT_NEAR(Moved.Z, Case.Expected.Z, 0.05f);
  }
  // No input: the character stands.
  const FVector Before = Location();
  Walk(10, FVector::ZeroVector);
  EXPECT_EQ(Location(), Before);
}

TEST_F(FCharacterMovementTest, ACharacterFallsOntoTheFloorAndWalksOnIt)
{
  SpawnFloor();
  SpawnCharacter(Site + FVector(0.0f, 0.0f, 300.0f));
  Walk(60, FVector::ZeroVector);
  ExpectStandingOn(0.0f);
  const FVector Before = Location();
  Movement->MaxWalkSpeed = 300.0f;
  Walk(60, FVector(1.0f, 0.0f, 0.0f));
  EXPECT_NEAR(Location().X - Before.X, 300.0f, 0.05f);
  EXPECT_NEAR(Location().Y, Before.Y, 0.05f);
  EXPECT_NEAR(Location().Z, Before.Z, 0.05f);
}

TEST_F(FCharacterMovementTest, ACharacterPlacedInsideTheFloorIsPushedOntoIt)
{
  SpawnFloor();
  SpawnCharacter(Site);
  Walk(1, FVector::ZeroVector);
  ExpectStandingOn(0.0f);
}

TEST_F(FCharacterMovementTest, AWallStopsTheWalkAndTheCharacterSlidesAlongIt)
{
  SpawnFloor();
  // A wall across the way, its face at X = 400.
  SpawnBox(World(), Site + FVector(420.0f, 0.0f, 150.0f), FVector(40.0f, 2000.0f, 300.0f));
  SpawnCharacter(Site + FVector(0.0f, -500.0f, HalfHeight + 1.5f));
  Walk(120, FVector(1.0f, 0.0f, 0.0f));
  EXPECT_LE(Location().X, 400.0f - Radius);
  EXPECT_GE(Location().X, 400.0f - Radius - 0.2f);
  ExpectStandingOn(0.0f);

  // Pushing into the wall at 45 degrees keeps the sideways part of the walk.
  const FVector Before = Location();
  Walk(60, FVector(1.0f, 1.0f, 0.0f));
  EXPECT_NEAR(Location().X, Before.X, 0.2f);
  EXPECT_NEAR(Location().Y - Before.Y, 600.0f / 1.41421356f, 1.0f);
  ExpectStandingOn(0.0f);
}

TEST_F(FCharacterMovementTest, StepsUpToTheStepHeightAreClimbedAndHigherOnesStopTheWalk)
{
  struct FCase
  {
    float Riser;
    bool bClimbs;
  };
  const FCase Cases[] = {{15.0f, true}, {40.0f, true}, {60.0f, false}};
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(testing::Message() << "riser " << Case.Riser);
    TearDown();
    SetUp();
    SpawnFloor();
    // Three steps, 80 deep, from X = 200 on; the top landing is long.
    for (int32 Step = 1; Step <= 3; ++Step)
    {
      const float Depth = Step == 3 ? 1000.0f : 80.0f;
      const float Front = 200.0f + 80.0f * static_cast<float>(Step - 1);
      const float Height = Case.Riser * static_cast<float>(Step);
      SpawnBox(World(), Site + FVector(Front + Depth * 0.5f, 0.0f, Height * 0.5f), FVector(Depth, 400.0f, Height));
    }
    SpawnCharacter(Site + FVector(0.0f, 0.0f, HalfHeight + 1.5f));
    Walk(120, FVector(1.0f, 0.0f, 0.0f));
    if (Case.bClimbs)
    {
      ExpectStandingOn(3.0f * Case.Riser);
      EXPECT_GT(Location().X, 360.0f);
    }
    else
    {
      ExpectStandingOn(0.0f);
      EXPECT_NEAR(Location().X, 200.0f - Radius, 0.2f);
    }
  }
}

TEST_F(FCharacterMovementTest, WalkingOffALedgeFallsAndLandsBelow)
{
  SpawnFloor();
  // A platform 200 high whose edge is at X = 0.
  SpawnBox(World(), Site + FVector(-500.0f, 0.0f, 100.0f), FVector(1000.0f, 1000.0f, 200.0f));
  SpawnCharacter(Site + FVector(-100.0f, 0.0f, 200.0f + HalfHeight + 1.5f));
  Walk(10, FVector::ZeroVector);
  ExpectStandingOn(200.0f);
  bool bFell = false;
  for (int32 Frame = 0; Frame < 90; ++Frame)
  {
    Walk(1, FVector(1.0f, 0.0f, 0.0f));
    bFell |= Movement->IsFalling();
  }
  EXPECT_TRUE(bFell);
  ExpectStandingOn(0.0f);
  EXPECT_GT(Location().X, 0.0f);
}

TEST_F(FCharacterMovementTest, AJumpRisesAndLandsOnceAPress)
{
  SpawnFloor();
  SpawnCharacter(Site + FVector(0.0f, 0.0f, HalfHeight + 1.5f));
  Walk(5, FVector::ZeroVector);
  const float Standing = Location().Z;
  Character->Jump();
  float Highest = Standing;
  for (int32 Frame = 0; Frame < 120; ++Frame)
  {
    Walk(1, FVector::ZeroVector);
    Highest = FMath::Max(Highest, Location().Z);
  }
  // v^2 / 2g with 420 and 980: about 90 units up.
  EXPECT_NEAR(Highest - Standing, 420.0f * 420.0f / (2.0f * 980.0f), 5.0f);
  EXPECT_NEAR(Location().Z, Standing, 1.5f);
  EXPECT_TRUE(Movement->IsMovingOnGround());
}

TEST_F(FCharacterMovementTest, FlyingMovesInAllDirectionsButNotThroughWallsOrCeilings)
{
  SpawnFloor();
  // A ceiling whose underside is at 1000 and a wall whose face is at X = 400.
  SpawnBox(World(), Site + FVector(0.0f, 0.0f, 1050.0f), FVector(4000.0f, 2000.0f, 100.0f));
  SpawnBox(World(), Site + FVector(420.0f, 0.0f, 500.0f), FVector(40.0f, 2000.0f, 1000.0f));
  SpawnCharacter(Site + FVector(0.0f, 0.0f, 300.0f));
  Movement->SetMovementMode(MOVE_Flying);
  Walk(30, FVector(0.0f, 0.0f, 1.0f));
  EXPECT_NEAR(Location().Z, 600.0f, 0.05f);
  EXPECT_TRUE(Movement->IsFlying());
  Walk(60, FVector(0.0f, 0.0f, 1.0f));
  EXPECT_LE(Location().Z, 1000.0f - HalfHeight);
  EXPECT_GE(Location().Z, 1000.0f - HalfHeight - 0.2f);
  Walk(60, FVector(1.0f, 0.0f, 0.0f));
  EXPECT_LE(Location().X, 400.0f - Radius);
  EXPECT_GE(Location().X, 400.0f - Radius - 0.2f);
  Walk(120, FVector(0.0f, 0.0f, -1.0f));
  EXPECT_GE(Location().Z, HalfHeight);
  EXPECT_LE(Location().Z, HalfHeight + 0.2f);
}

TEST_F(FCharacterMovementTest, YawInputTurnsTheControlRotationOncePerFrame)
{
  SpawnCharacter(FVector(0.0f, -3000.0f, 100.0f));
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

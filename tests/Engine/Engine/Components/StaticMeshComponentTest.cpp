// Picking: a ray through a viewport pixel hits the mesh section under it with the face index of
// level of detail 0, whatever level was drawn.
#include "EngineTestClasses.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/StaticMesh.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/World.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"

namespace
{
/** The material slot of the section holding the face, read from level 0. */
int32 SectionMaterialOfFace(const UStaticMesh* Mesh, int32 FaceIndex)
{
  // The mesh must have at least one level of detail; level 0 is the one that hit results number
  // their faces by.
  const FStaticMeshLODResources& LOD = Mesh->RenderData.LODResources[0];
  for (const FStaticMeshSection& Section : LOD.Sections)
  {
    // FirstIndex counts indices and a triangle uses three, so a section starting at index 6 with
    // two triangles holds faces 2 and 3.
    const int32 First = static_cast<int32>(Section.FirstIndex / 3);
    if (FaceIndex >= First && FaceIndex < First + static_cast<int32>(Section.NumTriangles))
    {
      return Section.MaterialIndex;
    }
  }
  // Reached when the face lies in no section, as with the -1 of a simple trace.
  return -1;
}
}  // namespace

using FStaticMeshComponentTest = FEngineFixture;

// Traces from the cursor into the test level and checks the hit's face, material slot and
// position. Other tests in the file check the mesh's index data and capsule sweeps against the
// same wall. Expected positions are worked out from the view and the wall's plane, so moving the
// wall or resizing the viewport changes them.
TEST_F(FStaticMeshComponentTest, TraceUnderTheCursorHitsTheSectionWithTheFaceIndexOfLODZero)
{
  APlayerController* Controller = World()->GetFirstPlayerController();
  const AStaticMeshActor* Wall = Cast<AStaticMeshActor>(FindActor("Wall_01"));
  ASSERT_NE(Wall, nullptr);
  // Makes the component look as if level 1 was drawn last, so a trace that followed the drawn
  // level would give the wrong face.
  Wall->GetStaticMeshComponent()->PreviousLODLevel = 1;

  struct FCase
  {
    float X;
    int32 Face;
    int32 Slot;
  };
  // Eye at (0, 0, 64) looking along +X with a 90 degree view; the wall stands at X = 500.
  for (const FCase& Case : {FCase{960.0f, 2, 1}, FCase{320.0f, 1, 0}})
  {
    GEngine->GameViewport->SetMousePosition(FVector2D(Case.X, 360.0f));
    FHitResult Hit;
    ASSERT_TRUE(Controller->GetHitResultUnderCursor(ECC_Visibility, true, Hit));
    EXPECT_EQ(Hit.GetActor(), Wall);
    EXPECT_EQ(Hit.GetComponent(), Wall->GetStaticMeshComponent());
    EXPECT_EQ(Hit.FaceIndex, Case.Face);
    EXPECT_EQ(SectionMaterialOfFace(Wall->GetStaticMeshComponent()->GetStaticMesh(), Hit.FaceIndex), Case.Slot);
    EXPECT_NEAR(Hit.Location.X, 500.0f, 1e-3f);
    // With a 90 degree view, half the width of 640 pixels spans as far sideways as the wall is
    // deep. Pixel 960 gives 320 / 640 * 500 = 250, and pixel 320 gives -250.
    EXPECT_NEAR(Hit.Location.Y, (Case.X - 640.0f) / 640.0f * 500.0f, 1e-2f);
    EXPECT_NEAR(Hit.Normal.X, -1.0f, 1e-5f);
  }

  FHitResult Simple;
  GEngine->GameViewport->SetMousePosition(FVector2D(960.0f, 360.0f));
  ASSERT_TRUE(Controller->GetHitResultUnderCursor(ECC_Visibility, false, Simple));
  // With the complex flag off, the trace still hits the wall but names no face.
  EXPECT_EQ(Simple.FaceIndex, -1);

  // Pixel 5 meets the wall's plane at Y of about -496, beyond its edge at -400, so the ray passes
  // by.
  GEngine->GameViewport->SetMousePosition(FVector2D(5.0f, 360.0f));
  FHitResult Miss;
  EXPECT_FALSE(Controller->GetHitResultUnderCursor(ECC_Visibility, true, Miss));
  GEngine->GameViewport->ClearMousePosition();
  // Without a cursor position there is no ray to trace, and the result is false.
  EXPECT_FALSE(Controller->GetHitResultUnderCursor(ECC_Visibility, true, Miss));
}

TEST_F(FStaticMeshComponentTest, MeshLODsKeepTheirIndexSize)
{
  const UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, TEXT("/Game/Meshes/SM_TwoSlots"));
  ASSERT_NE(Mesh, nullptr);
  // Level 0 has 16-bit indices and level 1 has 32-bit ones. Reading index 2 of level 1 as 2 shows
  // that the wider width is used for access too.
  EXPECT_FALSE(Mesh->RenderData.LODResources[0].IndexBuffer.Is32Bit());
  EXPECT_TRUE(Mesh->RenderData.LODResources[1].IndexBuffer.Is32Bit());
  EXPECT_EQ(Mesh->RenderData.LODResources[1].IndexBuffer.GetIndex(2), 2u);

  FStaticMeshLODResources Bad;
  Bad.Positions.Add(FVector::ZeroVector);
  // There is one position, so index 1 points past the end. Validation must refuse the level and
  // give a reason.
  Bad.IndexBuffer.SetIndices({0, 0, 1}, true);
  FString Error;
  EXPECT_FALSE(UStaticMesh::ValidateLOD(Bad, Error));
  EXPECT_FALSE(Error.IsEmpty());
}

TEST_F(FStaticMeshComponentTest, CapsuleSweepsStopAtTheFirstContactAndReportOverlapsTheyStartIn)
{
  // The test level's wall: a plane at X = 500 spanning Y and Z from -400 to 400.
  const AStaticMeshActor* Wall = Cast<AStaticMeshActor>(FindActor("Wall_01"));
  ASSERT_NE(Wall, nullptr);
  // Radius 34 and half height 88. These two numbers decide every expected result in the table.
  const FCollisionShape Capsule = FCollisionShape::MakeCapsule(34.0f, 88.0f);
  struct FCase
  {
    const char* Name;
    FVector Start;
    FVector End;
    bool bHit;
    bool bStartPenetrating;
    // The capsule's centre at contact, 500 - 34 = 466 from the front and 534 from behind. It is
    // compared only for hits that don't start in an overlap.
    float StopX;
  };
  // The misses clear the wall narrowly: 40 units from the plane with radius 34, a lowest point of
  // 500 - 88 = 412 above the top at 400, and a near side of 450 - 34 = 416 past the edge. A start
  // at 480 already overlaps, which blocks a move inwards but not one outwards. An equal start and
  // end makes the sweep a pure overlap test.
  const FCase Cases[] = {
      {"head on", FVector(0, 0, 0), FVector(1000, 0, 0), true, false, 466.0f},
      {"head on from behind", FVector(1000, 0, 0), FVector(0, 0, 0), true, false, 534.0f},
      {"along the wall, clear of it", FVector(460, -1000, 0), FVector(460, 1000, 0), false, false, 0.0f},
      {"over its top", FVector(0, 0, 500), FVector(1000, 0, 500), false, false, 0.0f},
      {"past its side", FVector(0, 450, 0), FVector(1000, 450, 0), false, false, 0.0f},
      {"into it from an overlap", FVector(480, 0, 0), FVector(520, 0, 0), true, true, 480.0f},
      {"out of an overlap", FVector(480, 0, 0), FVector(300, 0, 0), false, false, 0.0f},
      {"overlap test, free", FVector(0, 0, 0), FVector(0, 0, 0), false, false, 0.0f},
      {"overlap test, inside", FVector(490, 0, 0), FVector(490, 0, 0), true, true, 490.0f},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    FHitResult Hit;
    ASSERT_EQ(World()->SweepSingleByChannel(Hit, Case.Start, Case.End, ECC_Pawn, Capsule), Case.bHit);
    if (!Case.bHit)
    {
      continue;
    }
    EXPECT_EQ(Hit.GetActor(), Wall);
    EXPECT_EQ(Hit.bStartPenetrating, Case.bStartPenetrating);
    // Normals point back to the side the sweep started from, -1 in front of the wall and 1 behind
    // it.
    const float Side = Case.Start.X < 500.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(Hit.Normal.X, Side, 1e-4f);
    EXPECT_NEAR(Hit.ImpactNormal.X, Side, 1e-4f);
    EXPECT_GE(Hit.FaceIndex, 0);
    if (Case.bStartPenetrating)
    {
      EXPECT_EQ(Hit.Time, 0.0f);
      // The depth is the part of the radius beyond the plane: from 480 it is 34 - 20 = 14, from
      // 490 it is 24.
      EXPECT_NEAR(Hit.PenetrationDepth, 34.0f - FMath::Abs(Case.Start.X - 500.0f), 1e-3f);
    }
    else
    {
      // Stopped just short of the contact, with a small gap left.
      EXPECT_NEAR(Hit.Location.X, Case.StopX + Side * 0.075f, 0.03f);
      EXPECT_NEAR(Hit.ImpactPoint.X, 500.0f, 1e-3f);
      // Time is the fraction of the path covered up to the stopped location, gap included, so
      // about 0.466 for the first case.
      EXPECT_NEAR(Hit.Time, (Hit.Location - Case.Start).Size() / (Case.End - Case.Start).Size(), 1e-5f);
    }
  }
}

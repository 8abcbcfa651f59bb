// Levels from content, the begin-play order, the iterator's order, spawning and level travel.
#include "EngineTestClasses.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/EngineUtils.h"
#include "Engine/StaticMesh.h"
#include "Materials/MaterialInterface.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "UObject/Casts.h"

using FWorldTest = FEngineFixture;

TEST_F(FWorldTest, TheStartLevelLoadsItsActorsMeshesAndMaterials)
{
  AStaticMeshActor* Wall = Cast<AStaticMeshActor>(FindActor("Wall_01"));
  ASSERT_NE(Wall, nullptr);
  EXPECT_EQ(Wall->GetActorLocation(), FVector(500, 0, 0));
  UStaticMeshComponent* Mesh = Wall->GetStaticMeshComponent();
  ASSERT_NE(Mesh->GetStaticMesh(), nullptr);
  EXPECT_EQ(Mesh->GetStaticMesh()->GetNumLODs(), 2);
  // Fatal on a mismatch, so that the two slots read below exist.
  ASSERT_EQ(Mesh->GetNumMaterials(), 2);
  EXPECT_EQ(Mesh->GetMaterial(0)->GetName(), FString(TEXT("M_Base")));
  EXPECT_EQ(Mesh->GetMaterial(1)->GetName(), FString(TEXT("MI_Red")));
  TArray<UStaticMeshComponent*> Components;
  Wall->GetComponents(Components);
  EXPECT_EQ(Components.Num(), 1);
}

TEST_F(FWorldTest, BeginPlayRunsLevelActorsThenGameModeControllerHUDAndPawn)
{
  // SetUp clears the log just before the start, so the whole list can be compared. The controller
  // already has its pawn when it begins play, although the pawn's own BeginPlay comes last.
  const std::vector<std::string> Expected = {"BeginPlay:First",  "BeginPlay:Last",
                                             "BeginPlay:GameMode", "BeginPlay:Controller(with pawn)",
                                             "BeginPlay:HUD",    "BeginPlay:Pawn"};
  EXPECT_EQ(PlayLog(), Expected);
  APlayerController* Controller = World()->GetFirstPlayerController();
  ASSERT_NE(Controller, nullptr);
  EXPECT_TRUE(Controller->IsA<ATestPlayerController>());
  EXPECT_TRUE(Controller->GetPawn()->IsA<ATestPawn>());
  EXPECT_TRUE(Controller->MyHUD->IsA<ATestHUD>());
  EXPECT_EQ(UGameplayStatics::GetPlayerController(Controller, 0), Controller);
  EXPECT_EQ(UGameplayStatics::GetPlayerController(Controller, 1), nullptr);
}

TEST_F(FWorldTest, TheIteratorWalksFileOrderThenSpawnOrderAndSkipsDestroyedActors)
{
  // The world is already playing, so BeginPlay runs inside SpawnActor and its entry is in the log
  // when the call returns.
  AOrderActor* Spawned = World()->SpawnActor<AOrderActor>(AOrderActor::StaticClass());
  ASSERT_NE(Spawned, nullptr);
  EXPECT_EQ(PlayLog().back(), "BeginPlay:" + ToUtf8(Spawned->GetName()));

  TArray<FString> Names;
  for (TActorIterator<AActor> It(World()); It; ++It)
  {
    Names.Add(It->GetClass()->GetName());
  }
  // The first three come from the level file, with Wall_01 between First and Last. The next four
  // were spawned by the start of play, and the final OrderActor is the one spawned above.
  const TArray<FString> Expected = {TEXT("OrderActor"), TEXT("StaticMeshActor"),      TEXT("OrderActor"),
                                    TEXT("TestGameMode"), TEXT("TestPlayerController"), TEXT("TestHUD"),
                                    TEXT("TestPawn"),     TEXT("OrderActor")};
  EXPECT_EQ(Names, Expected);

  TWeakObjectPtr<AActor> Weak = FindActor("First");
  ASSERT_TRUE(Weak->Destroy());
  // Destroy takes effect at once: the weak pointer is stale and EndPlay is logged without a tick.
  EXPECT_FALSE(Weak.IsValid());
  EXPECT_EQ(PlayLog().back(), "EndPlay:First");
  int Count = 0;
  for (TActorIterator<AOrderActor> It(World()); It; ++It)
  {
    ++Count;
  }
  // Three order actors less the destroyed one leaves Last and the spawned one.
  EXPECT_EQ(Count, 2);
}

TEST_F(FWorldTest, OpenLevelTearsTheOldWorldDownBeforeTheNewOneLoads)
{
  TWeakObjectPtr<UWorld> OldWorld = World();
  TWeakObjectPtr<AActor> OldActor = FindActor("First");
  TWeakObjectPtr<APlayerController> OldController = World()->GetFirstPlayerController();
  // Drops the entries of the first start, so that index 0 below is the first event of the travel.
  PlayLog().clear();

  UGameplayStatics::OpenLevel(OldActor.Get(), TEXT("SecondMap"), true);
  EXPECT_TRUE(OldActor.IsValid()) << "travel waits for the next frame";
  GEngine->Tick(1.0f / 30.0f);

  EXPECT_FALSE(OldWorld.IsValid());
  EXPECT_FALSE(OldActor.IsValid());
  EXPECT_FALSE(OldController.IsValid());
  // At least three, since the new level's game mode and player may log after its actors. The fatal
  // check also guards the indexing below.
  ASSERT_GE(PlayLog().size(), 3u);
  EXPECT_EQ(PlayLog()[0], "EndPlay:First");
  // Both old actors end play before Second begins, which shows that the two worlds do not overlap
  // in play.
  EXPECT_EQ(PlayLog()[1], "EndPlay:Last");
  EXPECT_EQ(PlayLog()[2], "BeginPlay:Second");
  ASSERT_NE(World(), nullptr);
  EXPECT_EQ(World()->GetMapName(), FString(TEXT("SecondMap")));
  EXPECT_NE(FindActor("Second"), nullptr);
  EXPECT_NE(World()->GetFirstPlayerController(), nullptr);
}

TEST_F(FWorldTest, ALevelThatDoesNotExistKeepsTheCurrentWorld)
{
  UWorld* Before = World();
  // The request is only carried out in the tick, so a missing map shows up there. The same world
  // pointer and a living First mean that nothing was torn down before the failure.
  GEngine->SetClientTravel(TEXT("NoSuchMap"));
  GEngine->Tick(0.1f);
  EXPECT_EQ(World(), Before);
  EXPECT_NE(FindActor("First"), nullptr);
}

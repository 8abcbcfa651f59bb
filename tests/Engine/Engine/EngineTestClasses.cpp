/*
 * Logs when the test actors begin and end play, counts the pawn's input, and starts and stops an
 * engine around each test. The log is one list shared by the whole process, so SetUp empties it
 * before the engine starts and a test then sees only its own run. Levels and players are created
 * inside Start, which is why the content directory must be set first.
 */
#include "EngineTestClasses.h"

#include "Engine/EngineUtils.h"
#include "Engine/World.h"
#include "Containers/StringConv.h"
#include "Misc/Paths.h"
#include "UObject/CompiledIn.h"
#include "UObject/UObjectGlobals.h"

std::vector<std::string>& PlayLog()
{
  // Built on first use and kept between tests.
  static std::vector<std::string> Log;
  return Log;
}

namespace
{
void Record(const char* What, const UObject* Object)
{
  PlayLog().push_back(std::string(What) + ":" + ToUtf8(Object->GetName()));
}
}  // namespace

IMPLEMENT_UCLASS(AOrderActor, "/Script/EngineTest", CLASS_None) {}
IMPLEMENT_UCLASS(ATestPlayerController, "/Script/EngineTest", CLASS_None) {}
IMPLEMENT_UCLASS(ATestHUD, "/Script/EngineTest", CLASS_None) {}
IMPLEMENT_UCLASS(ATestPawn, "/Script/EngineTest", CLASS_None) {}
IMPLEMENT_UCLASS(ATestGameMode, "/Script/EngineTest", CLASS_None) {}

AOrderActor::AOrderActor()
{
  PrimaryActorTick.bCanEverTick = true;
}

void AOrderActor::BeginPlay()
{
  Super::BeginPlay();
  Record("BeginPlay", this);
}

void AOrderActor::EndPlay(const EEndPlayReason::Type Reason)
{
  // Logged before Super, the reverse of BeginPlay, so the name is read before the base class ends
  // play.
  Record("EndPlay", this);
  Super::EndPlay(Reason);
}

void AOrderActor::Tick(float DeltaSeconds)
{
  // One entry per tick, so the size tells other code whether this actor has ticked yet in the
  // frame.
  Deltas.push_back(DeltaSeconds);
}

void ATestPlayerController::BeginPlay()
{
  Super::BeginPlay();
  PlayLog().push_back(GetPawn() ? "BeginPlay:Controller(with pawn)" : "BeginPlay:Controller");
}

void ATestHUD::BeginPlay()
{
  Super::BeginPlay();
  PlayLog().push_back("BeginPlay:HUD");
}

void ATestPawn::BeginPlay()
{
  Super::BeginPlay();
  PlayLog().push_back("BeginPlay:Pawn");
}

void ATestPawn::SetupPlayerInputComponent(UInputComponent* Input)
{
  // Jump, MoveForward and Turn are mapping names, while Escape and the left mouse button are bound
  // as keys directly.
  Input->BindAction(TEXT("Jump"), IE_Pressed, this, &ATestPawn::OnJump);
  Input->BindKey(EKeys::Escape, IE_Released, this, &ATestPawn::OnEscapeReleased);
  Input->BindKey(EKeys::LeftMouseButton, IE_Released, this, &ATestPawn::OnLeftMouseReleased);
  Input->BindAxis(TEXT("MoveForward"), this, &ATestPawn::MoveForward);
  Input->BindAxis(TEXT("Turn"), this, &ATestPawn::Turn);
}

ATestGameMode::ATestGameMode()
{
  PlayerControllerClass = ATestPlayerController::StaticClass();
}

void ATestGameMode::BeginPlay()
{
  Super::BeginPlay();
  PlayLog().push_back("BeginPlay:GameMode");
}

void FEngineFixture::SetUp()
{
  FPaths::SetGameContentDir(TEXT(VR_ENGINE_TEST_CONTENT));
  PlayLog().clear();
  GEngine = NewObject<UEngine>();
  ASSERT_TRUE(GEngine->Start(1280, 720));
}

void FEngineFixture::TearDown()
{
  // Leaves a null pointer behind, so a test may call TearDown and SetUp itself to restart with a
  // fresh engine.
  if (GEngine)
  {
    GEngine->Shutdown();
    DestroyObject(GEngine);
    GEngine = nullptr;
  }
}

AActor* FEngineFixture::FindActor(const char* Name) const
{
  // Returns the first match in iterator order, or null if no living actor has the name.
  for (TActorIterator<AActor> It(World()); It; ++It)
  {
    if (It->GetName() == FString(FromUtf8(Name)))
    {
      return *It;
    }
  }
  return nullptr;
}

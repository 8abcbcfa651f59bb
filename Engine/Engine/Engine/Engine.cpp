/*
 * Carries a game from its start level through its frames to its end. Start opens the window and
 * then goes through LoadMap, the same path a travel request takes when the first stage of a later
 * Tick picks it up. LoadMap turns the name into a level asset, replaces the world and sets up a
 * game mode before play begins. Between calls the stages work from shared state: the pending level
 * name, the render function, the Slate flag and the two message lists. GameWorld is null before
 * the first successful load and after Shutdown.
 */
#include "Engine/Engine.h"

#include "Engine/EngineContent.h"
#include "Engine/Level.h"
#include "Engine/LevelAsset.h"
#include "Engine/ProjectSettings.h"
#include "Engine/World.h"
#include "Engine/GameViewportClient.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/GameUserSettings.h"
#include "GameFramework/HUD.h"
#include "GameFramework/Pawn.h"
#include "Containers/StringConv.h"
#include "Logging/LogMacros.h"
#include "Misc/App.h"
#include "Misc/Paths.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogEngine, Log, All);

UEngine* GEngine = nullptr;
#include "UObject/CompiledIn.h"
#include "Async/TaskGraph.h"
#include "Application/SlateApplication.h"

IMPLEMENT_UCLASS(UEngine, "/Script/Engine", CLASS_None) {}

namespace
{
/** "/Game/..." as given; a bare map name is looked up as "<Name>.json" anywhere in the content
 *  folder (the first match in path order), as a level of that short name. */
FString ResolveLevelPath(const FString& LevelName)
{
  if (LevelName.StartsWith(TEXT("/Game/")))
  {
    return LevelName;
  }
  const std::filesystem::path ContentDir(ToUtf8(FPaths::GameContentDir()));
  std::error_code Error;
  std::vector<std::string> Found;
  // The error_code overloads keep a missing or unreadable folder from throwing; the loop ends and
  // the matches found so far are used.
  for (std::filesystem::recursive_directory_iterator It(ContentDir, Error), End; !Error && It != End; It.increment(Error))
  {
    const std::filesystem::path& File = It->path();
    if (It->is_regular_file(Error) && File.extension() == ".json" &&
        FromUtf8(File.stem().string()).Equals(LevelName, ESearchCase::IgnoreCase))
    {
      Found.push_back(std::filesystem::relative(File, ContentDir, Error).replace_extension().generic_string());
    }
  }
  // Directory iteration has no specified order, so sorting makes the choice between maps of the
  // same name repeatable.
  std::sort(Found.begin(), Found.end());
  return Found.empty() ? FString() : TEXT("/Game/") + FromUtf8(Found.front());
}

ULevelAsset* LoadLevelAsset(const FString& LevelName)
{
  const FString Path = ResolveLevelPath(LevelName);
  if (Path.IsEmpty())
  {
    UE_LOG(LogEngine, Warning, TEXT("No level named %s in the content folder"), *LevelName);
    return nullptr;
  }
  ULevelAsset* Asset = LoadObject<ULevelAsset>(nullptr, *Path);
  if (!Asset)
  {
    UE_LOG(LogEngine, Warning, TEXT("The level %s does not load"), *Path);
  }
  return Asset;
}

// Null for an empty path, which callers take as "keep the default class".
UClass* LoadSettingsClass(const FString& Path, UClass* BaseClass)
{
  if (Path.IsEmpty())
  {
    return nullptr;
  }
  FString PathName = Path;
  if (!PathName.Contains(TEXT(".")) && PathName.StartsWith(TEXT("/Game/")))
  {
    // A short asset path is expanded to its generated class: "/Game/UI/MyHud" becomes
    // "/Game/UI/MyHud.MyHud_C". Paths that contain a dot or lie outside "/Game/" are used as
    // given.
    PathName += TEXT(".") + FPaths::GetCleanFilename(PathName) + TEXT("_C");
  }
  return StaticLoadClass(BaseClass, nullptr, *PathName);
}
}  // namespace

UEngine::UEngine()
{
  RegisterEngineContentKinds();
}

bool UEngine::Start(int32 SizeX, int32 SizeY)
{
  // Shutdown removes only the window, so a later Start reuses this viewport object.
  if (!GameViewport)
  {
    GameViewport = NewObject<UGameViewportClient>(this, TEXT("GameViewport"));
  }
  GameViewport->SetViewportSize(FIntPoint(SizeX, SizeY));
  // The window exists before the start level begins play, so that the game can title it and add
  // its widgets from BeginPlay.
  GameViewport->CreateGameWindow();
  // Set before the level is opened, so the user interface ticks even when Start returns false;
  // Shutdown turns it off.
  bTickSlate = true;
  const FProjectSettings Settings = FProjectSettings::Load();
  if (Settings.GameDefaultMap.IsEmpty())
  {
    UE_LOG(LogEngine, Error, TEXT("The project settings name no start level"));
    return false;
  }
  return LoadMap(Settings.GameDefaultMap);
}

void UEngine::Shutdown()
{
  if (GameWorld)
  {
    // Play ends while GetGameWorld still returns this world; TearDownWorld clears the pointer.
    GameWorld->EndPlay(EEndPlayReason::Quit);
    TearDownWorld();
  }
  bTickSlate = false;
  if (GameViewport)
  {
    GameViewport->DestroyGameWindow();
  }
}

void UEngine::TearDownWorld()
{
  UWorld* Old = GameWorld;
  // Cleared before the destruction, so code that runs during it gets null instead of a
  // half-destroyed world.
  GameWorld = nullptr;
  if (Old)
  {
    DestroyObject(Old);
  }
}

bool UEngine::LoadMap(const FString& LevelName)
{
  // Loaded before the old world is touched, which is what lets a failed load leave the current
  // game running.
  ULevelAsset* Level = LoadLevelAsset(LevelName);
  if (!Level)
  {
    return false;
  }
  if (GameWorld)
  {
    GameWorld->EndPlay(EEndPlayReason::LevelTransition);
    TearDownWorld();
  }

  UWorld* World = UWorld::CreateWorld(Level->GetFName());
  // Published before the actors spawn, so their code can already reach the new world through the
  // engine.
  GameWorld = World;
  Level->SpawnActors(World);

  const FProjectSettings Settings = FProjectSettings::Load();
  UClass* GameModeClass = LoadSettingsClass(Settings.GlobalDefaultGameMode, AGameMode::StaticClass());
  AGameMode* GameMode = World->SpawnActor<AGameMode>(GameModeClass ? GameModeClass : AGameMode::StaticClass());
  if (GameMode)
  {
    // A class that is not set or does not load leaves the game mode's own default in place. Both
    // overrides are applied before Login, and Login comes before BeginPlay.
    if (UClass* PawnClass = LoadSettingsClass(Settings.DefaultPawnClass, APawn::StaticClass()))
    {
      GameMode->DefaultPawnClass = PawnClass;
    }
    if (UClass* HUDClass = LoadSettingsClass(Settings.HUDClass, AHUD::StaticClass()))
    {
      GameMode->HUDClass = HUDClass;
    }
    World->SetGameMode(GameMode);
    GameMode->Login();
  }
  World->BeginPlay();
  return true;
}

void UEngine::SetClientTravel(const FString& LevelName)
{
  // One slot only: a second request before the next frame replaces the first.
  PendingTravel = LevelName;
}

float UEngine::GetFrameDelta(float RealDeltaSeconds) const
{
  // The rate must be positive to be divided by; 30 gives about 0.0333 seconds. Otherwise the real
  // time is used.
  if (bUseFixedFrameRate && FixedFrameRate > 0.0f)
  {
    return 1.0f / FixedFrameRate;
  }
  return RealDeltaSeconds;
}

void UEngine::Tick(float RealDeltaSeconds)
{
  const float DeltaSeconds = GetFrameDelta(RealDeltaSeconds);
  FApp::SetDeltaTime(DeltaSeconds);
  // The clock moves before any stage runs, so all stages of a frame see the same new time.
  FApp::SetCurrentTime(FApp::GetCurrentTime() + DeltaSeconds);
  for (const EFrameStage Stage : FrameStages)
  {
    RunFrameStage(Stage, DeltaSeconds);
  }
}

void UEngine::RunFrameStage(EFrameStage Stage, float DeltaSeconds)
{
  switch (Stage)
  {
    case EFrameStage::LevelTravel:
      if (!PendingTravel.IsEmpty())
      {
        // Taken and cleared before loading, because BeginPlay in the new level may request another
        // travel; clearing afterwards would lose it. A level that fails to load is also not
        // retried every frame.
        const FString Travel = PendingTravel;
        PendingTravel.Empty();
        LoadMap(Travel);
      }
      return;
    case EFrameStage::GameThreadTasks:
      FGameThreadTasks::Pump();
      return;
    case EFrameStage::WorldTick:
      if (GameWorld)
      {
        GameWorld->Tick(DeltaSeconds);
      }
      return;
    case EFrameStage::SlateTick:
      if (bTickSlate && FSlateApplication::IsInitialized())
      {
        FSlateApplication::Get().Tick(DeltaSeconds);
      }
      return;
    case EFrameStage::Render:
      // Calling an empty std::function would throw.
      if (RenderStage)
      {
        // A copy: the stage may set another in its place.
        const std::function<void(float)> Render = RenderStage;
        Render(DeltaSeconds);
      }
      return;
    case EFrameStage::OnScreenMessages:
      TickOnScreenMessages(DeltaSeconds);
      return;
  }
}

void UEngine::SetRenderStage(std::function<void(float)> InRenderStage)
{
  RenderStage = std::move(InRenderStage);
}

void UEngine::AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage,
                                      bool, const FVector2D& TextScale)
{
  FOnScreenMessage Message;
  Message.Key = Key;
  Message.Text = DebugMessage;
  Message.DisplayColor = DisplayColor;
  Message.TimeToDisplay = TimeToDisplay;
  Message.CurrentTimeDisplayed = TimeToDisplay;
  Message.TextScale = TextScale;
  if (Key == -1)
  {
    PriorityScreenMessages.Add(Message);
    return;
  }
  // A reused key overwrites the whole message, restarting its time, but keeps its place in the
  // list.
  for (FOnScreenMessage& Existing : KeyedScreenMessages)
  {
    if (Existing.Key == Key)
    {
      Existing = Message;
      return;
    }
  }
  KeyedScreenMessages.Add(Message);
}

TArray<FOnScreenMessage> UEngine::GetOnScreenMessages() const
{
  TArray<FOnScreenMessage> Result;
  // Walked backwards because new messages are appended: A then B, with a keyed K, gives B, A, K.
  for (int32 Index = PriorityScreenMessages.Num() - 1; Index >= 0; --Index)
  {
    Result.Add(PriorityScreenMessages[Index]);
  }
  for (const FOnScreenMessage& Message : KeyedScreenMessages)
  {
    Result.Add(Message);
  }
  return Result;
}

void UEngine::ClearOnScreenDebugMessages()
{
  PriorityScreenMessages.Reset();
  KeyedScreenMessages.Reset();
}

void UEngine::TickOnScreenMessages(float DeltaSeconds)
{
  auto Expire = [DeltaSeconds](TArray<FOnScreenMessage>& Messages) {
    for (FOnScreenMessage& Message : Messages)
    {
      Message.CurrentTimeDisplayed -= DeltaSeconds;
    }
    // Expiry is the last stage, so a message added with zero seconds during the world tick is
    // still listed for that frame's render and then removed.
    Messages.RemoveAll([](const FOnScreenMessage& Message) { return Message.CurrentTimeDisplayed <= 0.0f; });
  };
  Expire(PriorityScreenMessages);
  Expire(KeyedScreenMessages);
}

UGameUserSettings* UEngine::GetGameUserSettings()
{
  // Made on first request and owned by the engine; later calls return the same object.
  if (!GameUserSettings)
  {
    GameUserSettings = NewObject<UGameUserSettings>(this, TEXT("GameUserSettings"));
  }
  return GameUserSettings;
}

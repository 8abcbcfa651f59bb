#include "EngineLoop.h"

#include "Application/SlateApplication.h"
#include "Async/TaskGraph.h"
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/ProjectSettings.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "HttpModule.h"
#include "Logging/LogMacros.h"
#include "Misc/App.h"
#include "Misc/CoreDelegates.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "RendererViewport.h"
#include "RenderingThread.h"
#include "UObject/UObjectGlobals.h"

#include <filesystem>

DEFINE_LOG_CATEGORY_STATIC(LogLaunch, Log, All);

namespace
{
/** The layer's modules in dependency order (a module comes after every module it uses). Only
 *  the ones that register a module object are loaded. */
const TCHAR* const LayerModules[] = {
  TEXT("Core"),     TEXT("Json"),         TEXT("CoreUObject"), TEXT("InputCore"),  TEXT("SlateCore"),
  TEXT("Slate"),    TEXT("Engine"),       TEXT("Renderer"),    TEXT("Http"),       TEXT("ImageWrapper"),
  TEXT("WebBrowser"), TEXT("DesktopPlatform"),
};

bool IsRegistered(FName ModuleName)
{
  TArray<FName> Registered;
  FModuleManager::Get().FindModules(Registered);
  return Registered.Contains(ModuleName);
}

FString ContentDirFor(const FLaunchOptions& Options, const FString& ExecutableDir)
{
  if (!Options.ContentDir.IsEmpty())
  {
    return Options.ContentDir;
  }
  return FPaths::Combine(ExecutableDir, TEXT("Content/"));
}

FString FindExecutableDir()
{
  std::error_code Error;
  const std::filesystem::path Exe = std::filesystem::read_symlink("/proc/self/exe", Error);
  if (Error)
  {
    return FString();
  }
  return FromUtf8(Exe.parent_path().string()) + TEXT("/");
}
}  // namespace

bool FEngineLoop::Startup(const FLaunchOptions& InOptions, const FString& ExecutableDir, FString& OutError)
{
  Options = InOptions;
  bExitRequested = false;

  // Core: the game thread, the clock, the content folder.
  FGameThreadTasks::SetGameThread();
  FApp::SetCurrentTime(0.0);
  FApp::SetDeltaTime(0.0);
  const FString ContentDir = ContentDirFor(Options, ExecutableDir);
  if (!FPaths::DirectoryExists(ContentDir))
  {
    OutError = FString::Printf(TEXT("The content folder %s does not exist"), *ContentDir);
    return false;
  }
  FPaths::SetGameContentDir(ContentDir);
  if (!Options.InputScript.IsEmpty())
  {
    if (!Script.LoadFile(Options.InputScript, OutError))
    {
      return false;
    }
    bHasScript = true;
  }
  if (!Options.bHeadless)
  {
    UE_LOG(LogLaunch, Display, TEXT("This build opens no window; running headless"));
    Options.bHeadless = true;
  }

  // The object system: every class compiled in so far.
  UObjectInitialize();
  bObjectSystemStarted = true;

  // The layer's modules, then the project settings and the game module.
  for (const TCHAR* ModuleName : LayerModules)
  {
    if (IsRegistered(ModuleName))
    {
      FModuleManager::Get().LoadModule(ModuleName);
    }
  }
  const FProjectSettings Settings = FProjectSettings::Load();
  if (Settings.GameDefaultMap.IsEmpty())
  {
    OutError = FString::Printf(TEXT("The project settings in %s name no start level"), *ContentDir);
    Shutdown();
    return false;
  }
  const FName GameModule(FApp::GetGameName());
  if (IsRegistered(GameModule))
  {
    FModuleManager::Get().LoadModule(GameModule);
  }

  IConsoleManager::Get().RegisterConsoleCommand(
      TEXT("quit"), TEXT("Ends the program after this frame"),
      FConsoleCommandWithArgsDelegate::CreateLambda([this](const TArray<FString>&) { RequestExit(); }));
  IConsoleManager::Get().RegisterConsoleCommand(
      TEXT("exit"), TEXT("Ends the program after this frame"),
      FConsoleCommandWithArgsDelegate::CreateLambda([this](const TArray<FString>&) { RequestExit(); }));

  // The user interface, the engine and its renderer; then the start level begins play.
  FSlateApplication::Create();
  GEngine = NewObject<UEngine>();
  GEngine->GameViewport = NewObject<UGameViewportClient>(GEngine, TEXT("GameViewport"));
  const int32 SizeX = Options.ResX > 0 ? Options.ResX : DefaultResX;
  const int32 SizeY = Options.ResY > 0 ? Options.ResY : DefaultResY;
  GEngine->GameViewport->SetViewportSize(FIntPoint(SizeX, SizeY));
  FString RendererError;
  if (!InstallRendererViewport(GEngine->GameViewport, !Options.bHeadless, &RendererError))
  {
    OutError = FString::Printf(TEXT("No renderer can be made: %s"), *RendererError);
    Shutdown();
    return false;
  }
  bStarted = true;
  if (!GEngine->Start(SizeX, SizeY))
  {
    OutError = FString::Printf(TEXT("The start level %s does not load"), *Settings.GameDefaultMap);
    Shutdown();
    return false;
  }
  RunExecCmds();
  return true;
}

void FEngineLoop::RunExecCmds()
{
  for (const FString& Command : Options.ExecCmds)
  {
    ConsoleCommand(Command);
  }
}

void FEngineLoop::ConsoleCommand(const FString& Command)
{
  UWorld* World = GEngine ? GEngine->GetGameWorld() : nullptr;
  if (APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr)
  {
    Player->ConsoleCommand(Command, true);
  }
  else
  {
    IConsoleManager::Get().ProcessUserConsoleInput(*Command);
  }
}

void FEngineLoop::Play(const FScriptedInputEvent& Event)
{
  using EKind = FScriptedInputEvent::EKind;
  FSlateApplication& App = FSlateApplication::Get();
  switch (Event.Kind)
  {
  case EKind::KeyDown:
    App.OnKeyDown(Event.Key);
    break;
  case EKind::KeyUp:
    App.OnKeyUp(Event.Key);
    break;
  case EKind::MouseMove:
    App.OnMouseMove(Event.Position);
    break;
  case EKind::MouseDown:
    App.OnMouseMove(Event.Position);
    App.OnMouseDown(Event.Key, Event.Position);
    break;
  case EKind::MouseUp:
    App.OnMouseMove(Event.Position);
    App.OnMouseUp(Event.Key, Event.Position);
    break;
  case EKind::MouseWheel:
    App.OnMouseWheel(Event.WheelDelta, Event.Position);
    break;
  case EKind::Type:
    for (int32 Index = 0; Index < Event.Text.Len(); ++Index)
    {
      App.OnKeyChar(Event.Text[Index]);
    }
    break;
  case EKind::Console:
    ConsoleCommand(Event.Text);
    break;
  }
}

bool FEngineLoop::Tick()
{
  if (!bStarted || bExitRequested)
  {
    return false;
  }
  if (bHasScript)
  {
    Script.PlayUntil(FApp::GetCurrentTime(), *this);
  }
  GEngine->Tick(HeadlessFrameStep);
  if (bHasScript && Script.IsFinished())
  {
    RequestExit();
  }
  return !bExitRequested;
}

void FEngineLoop::Shutdown()
{
  // Worker threads first, while everything they use still exists; then the requests in flight.
  FCoreDelegates::BroadcastOnPreExit();
  FHttpModule::Get().ShutdownModule();
  if (GEngine)
  {
    GEngine->Shutdown();
    FlushRenderingCommands();
    DestroyObject(GEngine);
    GEngine = nullptr;
  }
  if (FSlateApplication::IsInitialized())
  {
    FSlateApplication::Shutdown();
  }
  IConsoleManager::Get().UnregisterConsoleObject(TEXT("quit"));
  IConsoleManager::Get().UnregisterConsoleObject(TEXT("exit"));
  FModuleManager::Get().UnloadModulesAtShutdown();
  bStarted = false;
}

int32 FEngineLoop::Run(const TArray<FString>& Args)
{
  FLaunchOptions Options;
  FString Error;
  if (!FLaunchOptions::Parse(Args, Options, Error))
  {
    UE_LOG(LogLaunch, Error, TEXT("%s"), *Error);
    return 2;
  }
  FEngineLoop Loop;
  if (!Loop.Startup(Options, FindExecutableDir(), Error))
  {
    UE_LOG(LogLaunch, Error, TEXT("%s"), *Error);
    return 1;
  }
  while (Loop.Tick())
  {
  }
  Loop.Shutdown();
  return 0;
}

#include "EngineLoop.h"

#include "Application/SlateApplication.h"
#include "Async/TaskGraph.h"
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/ProjectSettings.h"
#include "Engine/World.h"
#include "GameFramework/GameUserSettings.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "HttpModule.h"
#include "Logging/LogMacros.h"
#include "Misc/App.h"
#include "Misc/CoreDelegates.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "RendererModule.h"
#include "RendererViewport.h"
#include "RHI.h"
#include "SDLWindow.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Widgets/SWindow.h"
#include "RenderingThread.h"
#include "UObject/UObjectGlobals.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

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

// The termination signal received (0 for none), read by each frame.
volatile std::sig_atomic_t GTerminationSignal = 0;

void OnTerminationSignal(int Signal)
{
  if (GTerminationSignal != 0)
  {
    // A second request: no more waiting for the frame to end.
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
    return;
  }
  if (FSDLWindow::IsPresentingOnLostDisplay())
  {
    // The frame can never end: the display went away while the window presented on it.
    static const char Message[] = "The display went away; the program ends\n";
    [[maybe_unused]] const ssize_t Written = write(STDERR_FILENO, Message, sizeof(Message) - 1);
    _exit(1);
  }
  GTerminationSignal = Signal;
}

/** SIGTERM and SIGINT end the run after the current frame, through the ordinary shutdown, so
 *  worker threads are joined and what the game writes at the end is written. */
void InstallTerminationHandlers()
{
  GTerminationSignal = 0;
  struct sigaction Action = {};
  Action.sa_handler = OnTerminationSignal;
  sigemptyset(&Action.sa_mask);
  sigaction(SIGTERM, &Action, nullptr);
  sigaction(SIGINT, &Action, nullptr);
}

void RemoveTerminationHandlers()
{
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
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
  bDisplayLost = false;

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
  const int32 SizeX = Options.ResX > 0 ? Options.ResX : DefaultResX;
  const int32 SizeY = Options.ResY > 0 ? Options.ResY : DefaultResY;
  if (!Options.bHeadless)
  {
    const char* Display = std::getenv("DISPLAY");
    const char* Wayland = std::getenv("WAYLAND_DISPLAY");
    if ((Display == nullptr || *Display == '\0') && (Wayland == nullptr || *Wayland == '\0'))
    {
      UE_LOG(LogLaunch, Display, TEXT("No display; running headless"));
      Options.bHeadless = true;
    }
  }

  // The object system: every class compiled in so far.
  UObjectInitialize();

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

  // The window, the user interface, the engine and its renderer; then the start level begins play.
  bFullscreen = Options.bFullscreen;
  if (!Options.bHeadless)
  {
    Window = MakeUnique<FSDLWindow>();
    if (!Window->Create(FApp::GetGameName(), FIntPoint(SizeX, SizeY), bFullscreen, OutError))
    {
      Shutdown();
      return false;
    }
    FSDLWindow* Shown = Window.Get();
    RHISetDisplayModesSource([Shown]() { return Shown->GetDisplayModes(); });
  }
  FSlateApplication::Create();
  GEngine = NewObject<UEngine>();
  GEngine->GameViewport = NewObject<UGameViewportClient>(GEngine, TEXT("GameViewport"));
  // The start size and mode are the game user settings' until the game changes them.
  GEngine->GetGameUserSettings()->RequestResolutionChange(SizeX, SizeY,
                                                          bFullscreen ? EWindowMode::Fullscreen : EWindowMode::Windowed);
  FString RendererError;
  // The loop draws the windowed frame itself (at the scaled size), so the viewport's own stage
  // only takes screenshots.
  RendererViewport = InstallRendererViewport(GEngine->GameViewport, false, &RendererError);
  if (!RendererViewport)
  {
    OutError = FString::Printf(TEXT("No renderer can be made: %s"), *RendererError);
    Shutdown();
    return false;
  }
  // Real fonts measure the interface's texts when the system font is there; otherwise the
  // built-in metric stays.
  if (RendererViewport->GetFonts()->IsAvailable())
  {
    FSlateApplication::Get().SetFontMeasureService(RendererViewport->GetFonts());
  }
  else
  {
    UE_LOG(LogLaunch, Warning, TEXT("The font %s is missing (scripts/install-deps installs it); texts are drawn as boxes"),
           *FromUtf8(FSlateFontService::DefaultFontFile()));
  }
  bStarted = true;
  if (!GEngine->Start(SizeX, SizeY))
  {
    OutError = FString::Printf(TEXT("The start level %s does not load"), *Settings.GameDefaultMap);
    Shutdown();
    return false;
  }
  if (Window)
  {
    UGameViewportClient* Viewport = GEngine->GameViewport;
    Window->OnResized = [Viewport](FIntPoint NewSize) {
      if (NewSize.X > 0 && NewSize.Y > 0)
      {
        Viewport->SetViewportSize(NewSize);
      }
    };
  }
  AppliedSetRes = CVarSetRes.GetValueOnGameThread();
  RunExecCmds();
  LastFrameSeconds = FPlatformTime::Seconds();
  return true;
}

FEngineLoop::FEngineLoop() = default;
FEngineLoop::~FEngineLoop() = default;

bool FEngineLoop::ParseSetRes(const FString& Value, FIntPoint& OutSize, bool& bOutFullscreen, bool& bOutHasMode)
{
  FString Text = Value.TrimStartAndEnd();
  bOutHasMode = false;
  bOutFullscreen = false;
  if (Text.EndsWith(TEXT("f")) || Text.EndsWith(TEXT("w")))
  {
    bOutHasMode = true;
    bOutFullscreen = Text.EndsWith(TEXT("f"));
    Text = Text.Left(Text.Len() - 1);
  }
  FString Width;
  FString Height;
  if (!Text.Split(TEXT("x"), &Width, &Height))
  {
    return false;
  }
  FLaunchOptions Sizes;
  FString Error;
  TArray<FString> Args;
  Args.Add(TEXT("-ResX=") + Width);
  Args.Add(TEXT("-ResY=") + Height);
  if (Width.IsEmpty() || Height.IsEmpty() || !FLaunchOptions::Parse(Args, Sizes, Error))
  {
    return false;
  }
  OutSize = FIntPoint(Sizes.ResX, Sizes.ResY);
  return true;
}

void FEngineLoop::ApplySetRes()
{
  const FString Value = CVarSetRes.GetValueOnGameThread();
  if (Value == AppliedSetRes)
  {
    return;
  }
  AppliedSetRes = Value;
  FIntPoint Size;
  bool bWantFullscreen = false;
  bool bHasMode = false;
  if (!ParseSetRes(Value, Size, bWantFullscreen, bHasMode))
  {
    UE_LOG(LogLaunch, Warning, TEXT("r.SetRes %s: not a resolution (WxH, optionally followed by f or w)"), *Value);
    return;
  }
  // Without a mode letter the current mode stays; the window follows the settings next frame.
  const bool bNextFullscreen = bHasMode ? bWantFullscreen : bFullscreen;
  GEngine->GetGameUserSettings()->RequestResolutionChange(Size.X, Size.Y,
                                                          bNextFullscreen ? EWindowMode::Fullscreen : EWindowMode::Windowed);
}

void FEngineLoop::SyncWindow()
{
  // The title and position of the active top-level window; the cursor as the player wants it.
  if (FSlateApplication::IsInitialized())
  {
    if (const TSharedPtr<SWindow> Active = FSlateApplication::Get().GetActiveTopLevelWindow())
    {
      Window->SetTitle(Active->GetTitle().ToString());
      // A full-screen window covers its display from the display's corner; the interface's
      // screen space keeps to where the window really is.
      if (bFullscreen)
      {
        Active->MoveWindowTo(Window->GetDisplayOrigin());
      }
      Window->MoveTo(Active->GetPositionInScreen());
    }
  }
  UWorld* World = GEngine->GetGameWorld();
  const APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
  Window->ShowCursor(Player == nullptr || Player->bShowMouseCursor);
  // The window follows the game user settings' mode (RequestResolutionChange, ApplySettings,
  // "r.SetRes") and the viewport's size.
  FVector2D ViewportSize;
  GEngine->GameViewport->GetViewportSize(ViewportSize);
  const FIntPoint Wanted(static_cast<int32>(ViewportSize.X), static_cast<int32>(ViewportSize.Y));
  const UGameUserSettings* Settings = GEngine->GetGameUserSettings();
  const bool bWantFullscreen = Settings && Settings->GetFullscreenMode() != EWindowMode::Windowed;
  if (bWantFullscreen != bFullscreen || (!bFullscreen && Wanted != Window->GetSize()))
  {
    bFullscreen = bWantFullscreen;
    Window->SetMode(Wanted, bFullscreen);
  }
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

void FEngineLoop::Play(const FScriptedInputEvent& InEvent)
{
  using EKind = FScriptedInputEvent::EKind;
  FSlateApplication& App = FSlateApplication::Get();
  // The script's points are the viewport's pixels; the interface routes in screen space.
  FScriptedInputEvent Event = InEvent;
  if (const TSharedPtr<SWindow> ViewportWindow = GEngine->GameViewport ? GEngine->GameViewport->GetWindow() : nullptr)
  {
    Event.Position = Event.Position + ViewportWindow->GetPositionInScreen();
  }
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
  if (!bStarted)
  {
    return false;
  }
  if (GTerminationSignal != 0 && !bExitRequested)
  {
    UE_LOG(LogLaunch, Display, TEXT("Signal %d received; the program ends"), static_cast<int32>(GTerminationSignal));
    RequestExit();
  }
  if (LoseDisplayIfGone())
  {
    return false;
  }
  if (Window && !Window->PumpEvents())
  {
    RequestExit();
  }
  if (bHasScript)
  {
    Script.PlayUntil(FApp::GetCurrentTime(), *this);
  }
  ApplySetRes();
  float Delta = HeadlessFrameStep;
  if (Window)
  {
    const double Now = FPlatformTime::Seconds();
    // A long stall (a debugger, a dragged window) counts as a tenth of a second at most.
    Delta = static_cast<float>(std::min(Now - LastFrameSeconds, 0.1));
    LastFrameSeconds = Now;
  }
  GEngine->Tick(Delta);
  if (Window)
  {
    SyncWindow();
    if (Window->IsMinimized())
    {
      // Nothing to show: the game keeps ticking at about ten frames a second.
      FPlatformProcess::Sleep(0.1f);
    }
    else
    {
      FVector2D ViewportSize;
      GEngine->GameViewport->GetViewportSize(ViewportSize);
      const FIntPoint Size(static_cast<int32>(ViewportSize.X), static_cast<int32>(ViewportSize.Y));
      const float Percentage = CVarScreenPercentage.GetValueOnGameThread();
      TArray<FColor> Pixels;
      if (RendererViewport->DrawFrame(GEngine->GetGameWorld(), Size, Percentage, GEngine->GameViewport->GetWindow(), Pixels) &&
          !LoseDisplayIfGone())
      {
        Window->Present(Pixels, Size);
      }
    }
  }
  if (bHasScript && Script.IsFinished())
  {
    RequestExit();
  }
  return !bExitRequested && !bDisplayLost;
}

bool FEngineLoop::LoseDisplayIfGone()
{
  if (!bDisplayLost && Window && Window->HasLostDisplay())
  {
    // Frames would go on being drawn for nobody, as fast as the machine allows.
    UE_LOG(LogLaunch, Error, TEXT("The display went away; the program ends"));
    bDisplayLost = true;
    RequestExit();
  }
  return bDisplayLost;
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
  RHISetDisplayModesSource(nullptr);
  if (Window && bDisplayLost)
  {
    Window->Abandon();
  }
  Window.Reset();
  RendererViewport = nullptr;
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
  InstallTerminationHandlers();
  FEngineLoop Loop;
  if (!Loop.Startup(Options, FindExecutableDir(), Error))
  {
    UE_LOG(LogLaunch, Error, TEXT("%s"), *Error);
    RemoveTerminationHandlers();
    return 1;
  }
  while (Loop.Tick())
  {
  }
  Loop.Shutdown();
  RemoveTerminationHandlers();
  return Loop.HasLostDisplay() ? 1 : 0;
}

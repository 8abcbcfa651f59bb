// Times the program's start-up steps on the staged demo content, headless: the object system,
// the content (the room's package), the start level, the room level (travel and begin play), the
// material records, the root overlay and the first drawn frame; then a level change from the start
// level to the room. Prints one table; the whole start is meant to stay under a second.
#include "ARMaterialManager.h"
#include "Application/SlateApplication.h"
#include "Content/ContentRegistry.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameStatics.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "RendererViewport.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"
#include "VRPlayerController.h"
#include "VRSettings.h"

#include "Containers/StringConv.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using FClock = std::chrono::steady_clock;

// Runs the start-up sequence once in main and records how long each stretch took. Every call to
// FTimer::Step closes the interval opened by the previous mark, so the order of statements in main
// decides which work a row covers. The exit code is 0 for a whole start under 1000 ms, 2 for a
// slower one and 1 when a stage fails.
struct FStep
{
  std::string Name;
  double Milliseconds;
};

class FTimer
{
public:
  // Appends the time since the last mark and makes the same clock reading the new mark, so
  // consecutive steps leave no gap between them.
  void Step(const char* Name)
  {
    const FClock::time_point Now = FClock::now();
    Steps.push_back({Name, std::chrono::duration<double, std::milli>(Now - Last).count()});
    Last = Now;
  }
  // Moves the mark without recording a row, which drops the time since the last step.
  void Restart() { Last = FClock::now(); }
  std::vector<FStep> Steps;

private:
  FClock::time_point Last = FClock::now();
};

// False while there is no game world, so it can be asked right after a tick whatever the outcome.
bool InRoom()
{
  return GEngine->GetGameWorld() && ToUtf8(GEngine->GetGameWorld()->GetMapName()) == "Map_Room";
}
}  // namespace

int main()
{
  // Set before the timer exists, so it is not counted, and before anything loads content.
  FPaths::SetGameContentDir(FromUtf8(VR_STAGED_CONTENT));
  FTimer Timer;
  UObjectInitialize();
  FModuleManager::Get().LoadModule(FName(TEXT("VR")));
  Timer.Step("object system and game module");

  // Loaded ahead of the level so that the package has a row of its own.
  FContentRegistry::Get().LoadPackage(TEXT("/Game/Maps/Map_Room"));
  Timer.Step("content (room package)");

  FSlateApplication::Create();
  GEngine = NewObject<UEngine>();
  GEngine->GameViewport = NewObject<UGameViewportClient>(GEngine, TEXT("GameViewport"));
  GEngine->GameViewport->SetViewportSize(FIntPoint(1280, 720));
  FString Error;
  // Creating the application, engine and viewport and installing the renderer all count towards
  // the "start level" row.
  if (!InstallRendererViewport(GEngine->GameViewport, false, &Error))
  {
    std::fprintf(stderr, "StartupBench: no renderer: %s\n", ToUtf8(Error).c_str());
    return 1;
  }
  if (!GEngine->Start(1280, 720))
  {
    std::fprintf(stderr, "StartupBench: the start level does not load\n");
    return 1;
  }
  Timer.Step("start level");

  // A single tick has to bring the room up, since the check follows directly.
  GEngine->Tick(1.0f / 30.0f);
  if (!InRoom())
  {
    std::fprintf(stderr, "StartupBench: the start level did not open the room (is OpenLevelName Map_Room?)\n");
    return 1;
  }
  Timer.Step("room level, begin play and first frame");
  // Summed here, before further rows are added, so the repeated steps and the level change below
  // do not count towards the start.
  const double WholeStart = [&] {
    double Sum = 0.0;
    for (const FStep& Step : Timer.Steps)
    {
      Sum += Step.Milliseconds;
    }
    return Sum;
  }();

  AVRPlayerController* Controller = Cast<AVRPlayerController>(GEngine->GetGameWorld()->GetFirstPlayerController());
  // Leaves the summing and the controller lookup out of the next row.
  Timer.Restart();
  UARMaterialManager::Initialize(Controller);
  Timer.Step("  of which: material records (again)");
  Controller->CreateHUDWidget();
  Timer.Step("  of which: root overlay (again)");

  UGameplayStatics::OpenLevel(GEngine->GetGameWorld(), FName(TEXT("StartMap")));
  GEngine->Tick(1.0f / 30.0f);
  // Discards the time of OpenLevel and the tick after it; the row covers only the next tick, which
  // must end in the room.
  Timer.Restart();
  GEngine->Tick(1.0f / 30.0f);
  if (!InRoom())
  {
    std::fprintf(stderr, "StartupBench: the level change did not reach the room\n");
    return 1;
  }
  Timer.Step("level change: start level to room, first frame");

  std::printf("%-48s %10s\n", "step", "ms");
  for (const FStep& Step : Timer.Steps)
  {
    std::printf("%-48s %10.2f\n", Step.Name.c_str(), Step.Milliseconds);
  }
  std::printf("%-48s %10.2f\n", "whole start, to the room's first frame", WholeStart);
  GEngine->Shutdown();
  // The table is printed before this verdict, so a slow run still shows its figures. Exactly 1000
  // ms counts as too slow.
  return WholeStart < 1000.0 ? 0 : 2;
}

// The script functions of the demo content. The start level's loader opens the room; the room's
// scene actor moves the sun and sky, changes the picture's post-process and ambient occlusion from
// the room's own look, and resets them, and its character switch makes the player's character fly
// or walk; the functions the layer has nothing to act on (teleport, music, shadow scale) log what
// they were asked.
#include "Async/TaskGraph.h"
#include "Engine/EngineUtils.h"
#include "Engine/TextureRenderTargetCube.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Kismet/GameplayStatics.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "HighResScreenshot.h"
#include "UObject/WeakObjectPtr.h"
#include "Logging/LogMacros.h"
#include "Math/Color.h"
#include "Script/ScriptRegistry.h"
#include "WorldEnvironment.h"

DEFINE_LOG_CATEGORY_STATIC(LogDemoContent, Log, All);

namespace
{
UWorldEnvironment* EnvironmentOf(const FScriptCall& Call)
{
  return Call.Self ? UWorldEnvironment::Get(Call.Self->GetWorld()) : nullptr;
}

void OpenStartLevel(const FScriptCall& Call)
{
  if (UFunction* Function = Call.Self->FindFunction(FName(TEXT("OpenStartLevel"))))
  {
    Call.Self->ProcessEvent(Function, nullptr);
  }
}

void SetDayTime(const FScriptCall& Call)
{
  if (UWorldEnvironment* Environment = EnvironmentOf(Call))
  {
    Environment->SetDayTime(static_cast<float>(Call.GetParam<int32>(0)));
  }
}

void SetWeather(const FScriptCall& Call)
{
  if (UWorldEnvironment* Environment = EnvironmentOf(Call))
  {
    Environment->SetWeather(Call.GetParam<int32>(0));
  }
}

/** The room's own look, as its content draws it: clouds of brightness 5 and the picture as it is. */
constexpr float GRoomCloudsLight = 5.0f;

/** The room's ambient occlusion: the strength the settings give ("Hbaoset") with the scene
 *  parameter panel's HBAO added; kept for the world being played. */
struct FRoomOcclusion
{
  TWeakObjectPtr<UWorldEnvironment> Environment;
  float Settings = 0.0f;
  float Panel = 0.0f;
};

FRoomOcclusion& OcclusionOf(UWorldEnvironment* Environment)
{
  static FRoomOcclusion Occlusion;
  if (Occlusion.Environment.Get() != Environment)
  {
    Occlusion = FRoomOcclusion();
    Occlusion.Environment = Environment;
  }
  return Occlusion;
}

void ApplyOcclusion(UWorldEnvironment* Environment)
{
  const FRoomOcclusion& Occlusion = OcclusionOf(Environment);
  Environment->PostProcess.AmbientOcclusion = Occlusion.Settings + Occlusion.Panel;
}

/** (radius, strength): the strength is the ambient-occlusion darkening of the picture. */
void Hbaoset(const FScriptCall& Call)
{
  if (UWorldEnvironment* Environment = EnvironmentOf(Call))
  {
    OcclusionOf(Environment).Settings = Call.GetParam<float>(1);
    ApplyOcclusion(Environment);
  }
}

/** The scene parameter panel's values, each a change to the room's own look, so that the panel's
 *  values before it has loaded any (all 0) leave the room as it is drawn: clouds thinned by the
 *  first value and brightened by the second; the sky colour (linear RGB with alpha) read as hue,
 *  saturation and value turns the sky's hue by that many degrees and scales its saturation and
 *  brightness; saturation and contrast added to the picture's own; the exposure (the panel's value
 *  minus 1) plus 1 in stops; vignette; ambient occlusion added to the settings' strength. */
void SceneReference(const FScriptCall& Call)
{
  if (UWorldEnvironment* Environment = EnvironmentOf(Call))
  {
    const FRenderPostProcess Own;
    Environment->ThinClouds = Call.GetParam<float>(0);
    Environment->CloudsLight = GRoomCloudsLight + Call.GetParam<float>(1);
    Environment->SkyShift = FLinearColor(Call.GetParam<float>(2), Call.GetParam<float>(3), Call.GetParam<float>(4),
                                         Call.GetParam<float>(5))
                                .LinearRGBToHSV();
    Environment->PostProcess.Saturation = Own.Saturation + Call.GetParam<float>(6);
    Environment->PostProcess.Contrast = Own.Contrast + Call.GetParam<float>(7);
    Environment->PostProcess.Exposure = Own.Exposure + Call.GetParam<float>(8) + 1.0f;
    Environment->PostProcess.Vignette = Own.Vignette + Call.GetParam<float>(9);
    OcclusionOf(Environment).Panel = Call.GetParam<float>(10);
    ApplyOcclusion(Environment);
  }
}

void RecoveryDefault(const FScriptCall& Call)
{
  if (UWorldEnvironment* Environment = EnvironmentOf(Call))
  {
    // The room's own look: noon, sunny, clouds and picture as the world starts.
    Environment->SetDayTime(12.0f);
    Environment->SetWeather(0);
    Environment->ThinClouds = 0.0f;
    Environment->CloudsLight = GRoomCloudsLight;
    Environment->SkyTint = FLinearColor::White;
    Environment->SkyShift = FLinearColor(0.0f, 1.0f, 1.0f, 1.0f);
    Environment->PostProcess = FRenderPostProcess();
    OcclusionOf(Environment).Panel = 0.0f;
    ApplyOcclusion(Environment);
  }
}

/** The room's second character is the first one flying: it leaves the floor's gravity and moves
 *  level through the room, still stopped by walls and furniture; the switch again lands it. */
void ChangeCharacter(const FScriptCall& Call)
{
  const ACharacter* Character = Call.Self ? UGameplayStatics::GetPlayerCharacter(Call.Self, 0) : nullptr;
  if (UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr)
  {
    Movement->SetMovementMode(Movement->IsFlying() ? MOVE_Falling : MOVE_Flying);
  }
}

/** Hides (true) or shows (false) the room's recording markers, the actors named "RecordingMarker…",
 *  so that a recorded video does not show them. */
void HiddenMesh(const FScriptCall& Call)
{
  UWorld* World = Call.Self ? Call.Self->GetWorld() : nullptr;
  if (!World)
  {
    return;
  }
  const bool bHidden = Call.GetParam<bool>(0);
  for (TActorIterator<AActor> It(World); It; ++It)
  {
    if (It->GetName().StartsWith(TEXT("RecordingMarker")))
    {
      It->SetActorHiddenInGame(bHidden);
    }
  }
}

/** The panorama being taken. The saved-screenshot notice has one listener: while a panorama's
 *  picture is awaited the demo listens there, keeping the one from before, and gives it back once
 *  the picture is written or its request is gone without one. */
struct FPendingPanorama
{
  /** The world's view is in panorama mode for a picture not written yet. */
  bool bViewOn = false;
  /** The demo's listener is in the notice's slot; Previous is the one it replaced. */
  bool bListening = false;
  FOnScreenshotSaved Previous;
  TWeakObjectPtr<UWorldEnvironment> Environment;
};
FPendingPanorama GPendingPanorama;

void EndPanoramaView()
{
  GPendingPanorama.bViewOn = false;
  if (UWorldEnvironment* Environment = GPendingPanorama.Environment.Get())
  {
    Environment->StopPanorama();
  }
  GPendingPanorama.Environment.Reset();
}

/** Once a frame while the demo listens: a picture that will not come (the draw or the write
 *  failed, no viewport took the request, the level went) must not leave the view a panorama. */
void WatchPanoramaRequest()
{
  if (GPendingPanorama.bViewOn && GIsHighResScreenshot && GPendingPanorama.Environment.IsValid())
  {
    AsyncTask(ENamedThreads::GameThread, &WatchPanoramaRequest);
    return;
  }
  if (GPendingPanorama.bViewOn)
  {
    UE_LOG(LogDemoContent, Warning, TEXT("CapturePanoImage: no picture was written; the panorama view is off again"));
    EndPanoramaView();
  }
  // Given back here, never from inside the notice, so that no listener replaces itself while it runs.
  GPendingPanorama.bListening = false;
  FHighResScreenshotCapture::OnScreenshotSaved() = std::move(GPendingPanorama.Previous);
}

/** The panorama: the world environment's panorama view on, one 2:1 high-resolution screenshot
 *  (numbered when it is written), and the view off again once that picture is written. */
void CapturePanoImage(const FScriptCall& Call)
{
  UWorldEnvironment* Environment = EnvironmentOf(Call);
  APlayerController* Controller = Call.Self->GetWorld() ? Call.Self->GetWorld()->GetFirstPlayerController() : nullptr;
  if (!Environment || !Controller)
  {
    UE_LOG(LogDemoContent, Warning, TEXT("CapturePanoImage: no world environment or player"));
    return;
  }
  Environment->StartPanorama();
  GPendingPanorama.bViewOn = true;
  GPendingPanorama.Environment = Environment;
  if (!GPendingPanorama.bListening)
  {
    GPendingPanorama.bListening = true;
    GPendingPanorama.Previous = std::move(FHighResScreenshotCapture::OnScreenshotSaved());
    FHighResScreenshotCapture::OnScreenshotSaved().BindLambda([](const FString& Path) {
      if (GPendingPanorama.bViewOn)
      {
        EndPanoramaView();
      }
      GPendingPanorama.Previous.ExecuteIfBound(Path);
    });
    AsyncTask(ENamedThreads::GameThread, &WatchPanoramaRequest);
  }
  Controller->ConsoleCommand(TEXT("HighResShot 2048x1024"));
}

/** The panoramic video: the world environment's 2:1 panorama view on, drawn through the room's cube
 *  target (whose face size the export sets), until "StopCapturePano" turns it off. */
void StartCapturePano(const FScriptCall& Call)
{
  if (UWorldEnvironment* Environment = EnvironmentOf(Call))
  {
    Environment->StartPanorama(Cast<UTextureRenderTargetCube>(StaticLoadObject(
        UObject::StaticClass(), nullptr, TEXT("TextureRenderTargetCube'/Game/Blueprints/cam/LumaRelleTarget.LumaRelleTarget'"))));
  }
}

void StopCapturePano(const FScriptCall& Call)
{
  if (UWorldEnvironment* Environment = EnvironmentOf(Call))
  {
    Environment->StopPanorama();
  }
}

void LogCall(const FScriptCall& Call)
{
  UE_LOG(LogDemoContent, Log, TEXT("%s called on %s"), *Call.Function->GetName(), *Call.Self->GetName());
}

struct FDemoHandlers
{
  FDemoHandlers()
  {
    FScriptRegistry& Registry = FScriptRegistry::Get();
    Registry.RegisterHandler(FName(TEXT("Demo.OpenStartLevel")), &OpenStartLevel);
    Registry.RegisterHandler(FName(TEXT("Demo.SetDayTime")), &SetDayTime);
    Registry.RegisterHandler(FName(TEXT("Demo.SetWeather")), &SetWeather);
    Registry.RegisterHandler(FName(TEXT("Demo.Hbaoset")), &Hbaoset);
    Registry.RegisterHandler(FName(TEXT("Demo.SceneReference")), &SceneReference);
    Registry.RegisterHandler(FName(TEXT("Demo.RecoveryDefault")), &RecoveryDefault);
    Registry.RegisterHandler(FName(TEXT("Demo.ChangeCharacter")), &ChangeCharacter);
    Registry.RegisterHandler(FName(TEXT("Demo.LogCall")), &LogCall);
    Registry.RegisterHandler(FName(TEXT("Demo.CapturePanoImage")), &CapturePanoImage);
    Registry.RegisterHandler(FName(TEXT("Demo.HiddenMesh")), &HiddenMesh);
    Registry.RegisterHandler(FName(TEXT("Demo.StartCapturePano")), &StartCapturePano);
    Registry.RegisterHandler(FName(TEXT("Demo.StopCapturePano")), &StopCapturePano);
  }
};
const FDemoHandlers GDemoHandlers;
}  // namespace

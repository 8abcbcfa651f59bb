// AVRPlayerController: the level's start-up (kept scene actors, the material records, the window
// title, the root overlay) and the operations the settings panel applies through it.
#include "VRPlayerController.h"

#include "ARMaterialManager.h"
#include "ASnapshotManager.h"
#include "Engine/Engine.h"
#include "Engine/EngineUtils.h"
#include "Engine/GameViewportClient.h"
#include "Application/SlateApplication.h"
#include "GameStatics.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/CString.h"
#include "NewVRCharacter.h"
#include "SHUDWidget.h"
#include "VRSettings.h"
#include "UObject/CompiledIn.h"
#include "Widgets/SWindow.h"

// With the engine base's own flags (configuration, not placeable, instanced references).
IMPLEMENT_UCLASS(AVRPlayerController, "/Script/VR",
                 CLASS_RequiredAPI | CLASS_HasInstancedReference | CLASS_Config | CLASS_NotPlaceable)
{
  REFLECT_CONFIG(Game);
  REFLECT_PROPERTY(TimeTick, EditAnywhere, BlueprintReadWrite);
}

namespace
{
/** The parameter block of "setCanTeleport". */
struct FSetCanTeleportParms
{
  // ProcessEvent reads this block as the function's raw parameters, so the type, order and size of
  // the fields must match the level's function.
  bool bCanTeleport = true;
};

/** The parameter block of "Hbaoset". */
struct FHbaosetParms
{
  float Radius = 2.8f;
  float Intensity = 0.0f;
};

bool HasFunction(const AActor* Actor, const TCHAR* Name)
{
  // FName comparison ignores case, so the spelling of a function name matters here but its
  // capitals do not.
  return Actor->FindFunction(FName(Name)) != nullptr;
}

/** Calls a Blueprint function of a kept actor when the actor still exists and offers it. */
template <class ParmsType = std::nullptr_t>
void CallKept(const TWeakObjectPtr<AActor>& Kept, const TCHAR* Name, ParmsType Parms = nullptr)
{
  // The weak pointer is resolved anew on each call, so an actor destroyed since the scan simply
  // makes the call do nothing. Functions without parameters use the default null block; for the
  // others the caller's block only has to live until ProcessEvent returns.
  if (AActor* Actor = Kept.Get())
  {
    if (UFunction* Function = Actor->FindFunction(FName(Name)))
    {
      Actor->ProcessEvent(Function, Parms);
    }
  }
}
}  // namespace

AVRPlayerController::AVRPlayerController()
{
  bShowMouseCursor = true;
  bEnableClickEvents = true;
}

AVRPlayerController::~AVRPlayerController()
{
  // The overlay is released here and not in EndPlay, so HUDWidget can still be valid after the
  // kept actors have been cleared.
  HUDWidget.Reset();
}

void AVRPlayerController::ApplyDayTime(int32 Value)
{
  if (DayWeatherActor)
  {
    if (UFunction* SetDayTime = DayWeatherActor->FindFunction(FName(TEXT("SetDayTime"))))
    {
      // The int32 itself serves as the whole parameter block. The value is recorded only after the
      // call, so GivenDayTime stays unset or keeps its earlier value when there is no actor or no
      // such function.
      DayWeatherActor->ProcessEvent(SetDayTime, &Value);
      GivenDayTime = Value;
    }
  }
}

void AVRPlayerController::ApplyWeather(int32 Value)
{
  if (DayWeatherActor)
  {
    if (UFunction* SetWeather = DayWeatherActor->FindFunction(FName(TEXT("SetWeather"))))
    {
      DayWeatherActor->ProcessEvent(SetWeather, &Value);
      GivenWeather = Value;
    }
  }
}

void AVRPlayerController::FindSceneActors()
{
  UWorld* World = GetWorld();
  // Each role has its own loop, so that the break at a match ends only that search. Here and in
  // the next two loops the first matching actor is kept; actors spawned after this scan are not
  // found.
  for (TActorIterator<AActor> It(World); It; ++It)
  {
    if (HasFunction(*It, TEXT("Hbaoset")))
    {
      HbaoActor = *It;
      break;
    }
  }
  for (TActorIterator<AActor> It(World); It; ++It)
  {
    if (HasFunction(*It, TEXT("BP_ChangeCharacter")) && HasFunction(*It, TEXT("BP_RecoveryDefault")))
    {
      CharacterSwitchActor = *It;
      break;
    }
  }
  for (TActorIterator<AActor> It(World); It; ++It)
  {
    if (HasFunction(*It, TEXT("C++Reference")))
    {
      SceneParamsActor = *It;
      break;
    }
  }
  // This loop serves two roles and has no break: one actor may fill both, and if several match,
  // the last one is kept.
  for (TActorIterator<AActor> It(World); It; ++It)
  {
    if (HasFunction(*It, TEXT("SetDayTime")) && HasFunction(*It, TEXT("SetWeather")))
    {
      DayWeatherActor = *It;
    }
    if (HasFunction(*It, TEXT("ShadowScaleUpf")) && HasFunction(*It, TEXT("ShadowScaleDownf")))
    {
      ShadowActor = *It;
    }
  }
  for (TActorIterator<AActor> It(World); It; ++It)
  {
    if (UFunction* SetCanTeleport = It->FindFunction(FName(TEXT("setCanTeleport"))))
    {
      // The first actor offering the function is told true once, and it is not kept for later
      // calls.
      FSetCanTeleportParms Parms;
      It->ProcessEvent(SetCanTeleport, &Parms);
      break;
    }
  }
}

void AVRPlayerController::BeginPlay()
{
  Super::BeginPlay();
  // The scan comes before the overlay is created, so the kept actors are already set when the
  // widget receives this controller as its owner.
  FindSceneActors();
  VRCharacter = Cast<ANewVRCharacter>(GetPawn());
  GVRPlayerController = this;
  UASnapshotManager::LoadSnapshots();
  UARMaterialManager::Initialize(this);
  SetWindowTitle();
  CreateHUDWidget();
}

void AVRPlayerController::Tick(float DeltaSeconds)
{
  Super::Tick(DeltaSeconds);
}

void AVRPlayerController::SetupInputComponent()
{
  Super::SetupInputComponent();
}

void AVRPlayerController::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
  // The level's actors, material instances and this controller go with the level: nothing that
  // outlives it (a late web reply, a timer, a progress callback) may find them.
  if (GVRPlayerController == this)
  {
    GVRPlayerController = nullptr;
  }
  if (GMaterialManagerController == this)
  {
    GMaterialManagerController = nullptr;
    // The records stay in the array; only their pointers into the level are cleared, so code that
    // reads a record afterwards has to expect null.
    for (FMaterialRecord& Record : GMaterialRecords)
    {
      Record.Actor = nullptr;
      Record.MaterialInstance = nullptr;
      Record.BaseMaterialInstance = nullptr;
    }
  }
  DayWeatherActor.Reset();
  ShadowActor.Reset();
  HbaoActor.Reset();
  SceneParamsActor.Reset();
  CharacterSwitchActor.Reset();
  VRCharacter = nullptr;
  Super::EndPlay(EndPlayReason);
}

void AVRPlayerController::SetWindowTitle()
{
  // FSlateApplication::Get requires an initialised application, so this test has to come first.
  if (!FSlateApplication::IsInitialized())
  {
    return;
  }
  const TSharedPtr<SWindow> Window = FSlateApplication::Get().GetActiveTopLevelWindow();
  // There may be no active window, for instance while another program has the focus; the title
  // then stays as it was.
  if (Window.IsValid())
  {
    Window->SetTitle(FText::FromString(TEXT("Lumarelle VR 2.1")));
  }
}

void AVRPlayerController::CreateHUDWidget()
{
  // The widget is created even when there is no game viewport; it is then held here but not shown.
  SAssignNew(HUDWidget, SHUDWidget).OwnerController(this);
  if (GEngine && GEngine->GameViewport)
  {
    // The viewport shows the overlay through a weak widget: it goes when this controller does.
    GEngine->GameViewport->AddViewportWidgetContent(HUDWidget.ToSharedRef(), 0);
  }
  if (HUDWidget.IsValid())
  {
    HUDWidget->SetVisibility(EVisibility::Visible);
  }
}

void AVRPlayerController::ApplyScreenPercentage(FString Text)
{
  if (APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0))
  {
    Controller->ConsoleCommand(TEXT("r.ScreenPercentage ") + Text, true);
  }
}

void AVRPlayerController::ApplyLightAOValue(FString Text)
{
  FHbaosetParms Parms;
  // Atof gives 0 for text that does not start with a number, so such text sends an intensity of 0;
  // "1.5" sends 2.8 and 1.5.
  Parms.Intensity = FCString::Atof(*Text);
  CallKept(HbaoActor, TEXT("Hbaoset"), &Parms);
}

void AVRPlayerController::ChangeCharacter()
{
  CallKept(CharacterSwitchActor, TEXT("BP_ChangeCharacter"));
}

void AVRPlayerController::ShadowScale(int32 Mode)
{
  static const TCHAR* const Functions[] = {TEXT("ShadowScaleUpf"), TEXT("ShadowScaleDownf"), TEXT("ShadowScaleStopf")};
  // Modes count from 1 and the table from 0, so mode 2 picks Functions[1], "ShadowScaleDownf"; the
  // range check keeps the index inside the table.
  if (Mode >= 1 && Mode <= 3)
  {
    CallKept(ShadowActor, Functions[Mode - 1]);
  }
}

void AVRPlayerController::RecoveryDefault()
{
  CallKept(CharacterSwitchActor, TEXT("BP_RecoveryDefault"));
}

void AVRPlayerController::CallSceneReference(FSceneReferenceParams Params)
{
  CallKept(SceneParamsActor, TEXT("C++Reference"), &Params);
}

void AVRPlayerController::SwitchLight(int32 Mode)
{
  static const TCHAR* const Functions[] = {TEXT("lightswitcher"), TEXT("BeginWalkingModef"), TEXT("BeginFlyingModef")};
  // Unlike in ShadowScale, the mode is the table index itself, so 0 is valid and 3 is not.
  if (Mode < 0 || Mode > 2)
  {
    return;
  }
  // The light actor is searched for on each call instead of being kept, so one spawned after begin
  // play is found too. An actor of the class without the function does not end the search.
  for (TActorIterator<AActor> It(GetWorld()); It; ++It)
  {
    if (!It->GetClass()->GetName().Equals(TEXT("EDU_light_C"), ESearchCase::IgnoreCase))
    {
      continue;
    }
    if (UFunction* Function = It->FindFunction(FName(Functions[Mode])))
    {
      It->ProcessEvent(Function, nullptr);
      return;
    }
  }
}

void AVRPlayerController::SetScreenResolution(bool bDefaultSize)
{
  APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0);
  if (!Controller)
  {
    return;
  }
  const FIntPoint Size = GetScreenshotSize();
  const FString Saved = FString::Printf(TEXT("r.SetRes %dx%d"), Size.X, Size.Y);
  Controller->ConsoleCommand(Saved, true);
  // The commands run in order and the later one decides: with a saved size of 2560 by 1440, true
  // ends at 1920x1080 and false at 2560x1440.
  Controller->ConsoleCommand(bDefaultSize ? FString(TEXT("r.SetRes 1920x1080")) : Saved, true);
}

// The demo room's functions behind the viewer's tools: the lens button's next shot, the colour
// toggle, the light-intensity buttons, the music bar's track and the studio light rig
// ("EDU_light_C": its switch, walking and flying, focus, style and depth of field). Each acts on
// what the layer can show: the player's view and movement and the world's sun and picture. The
// music is only kept: the program plays no sound.
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Logging/LogMacros.h"
#include "Math/MathUtility.h"
#include "Script/ScriptRegistry.h"
#include "WorldEnvironment.h"


DEFINE_LOG_CATEGORY_STATIC(LogDemoViewer, Log, All);

namespace
{
UWorldEnvironment* EnvironmentOf(const FScriptCall& Call)
{
  return Call.Self ? UWorldEnvironment::Get(Call.Self->GetWorld()) : nullptr;
}

/** The picture styles the rig steps through: (saturation, contrast). */
constexpr float GStyles[][2] = {{1.0f, 1.0f}, {1.3f, 1.15f}, {0.6f, 0.9f}, {0.0f, 1.1f}};
constexpr int32 GNumStyles = 4;
int32 GStyleIndex = 0;
/** The music bar's last track; kept for the log, nothing plays it. */
int32 GDemoTrack = -1;

/** A picture value a switch changes and gives back: the value it replaced while switched on. */
struct FSwitchedValue
{
  bool bOn = false;
  float Saved = 0.0f;

  void Toggle(float& Value, float OnValue)
  {
    if (bOn)
    {
      Value = Saved;
    }
    else
    {
      Saved = Value;
      Value = OnValue;
    }
    bOn = !bOn;
  }
};
FSwitchedValue GGreyPicture;
FSwitchedValue GDarkerLight;
FSwitchedValue GDepthOfField;

/** The next shot: the player's view a quarter turn on. */
void NextShot(const FScriptCall& Call)
{
  if (APlayerController* Controller = Call.Self ? UGameplayStatics::GetPlayerController(Call.Self, 0) : nullptr)
  {
    FRotator Rotation = Controller->GetControlRotation();
    Rotation.Pitch = 0.0f;
    Rotation.Yaw = FMath::Fmod(Rotation.Yaw + 90.0f, 360.0f);
    Controller->SetControlRotation(Rotation);
  }
}

/** Black and white, or the colours as they are. */
void ToggleColor(const FScriptCall& Call)
{
  if (UWorldEnvironment* Environment = EnvironmentOf(Call))
  {
    GGreyPicture.Toggle(Environment->PostProcess.Saturation, 0.0f);
  }
}

/** The light's strength follows the sun: up moves it an hour towards noon, down an hour away. */
void ShiftSun(const FScriptCall& Call, float Towards)
{
  if (UWorldEnvironment* Environment = EnvironmentOf(Call))
  {
    const float Hour = Environment->DayTime;
    const float Step = Hour < 12.0f ? Towards : -Towards;
    Environment->SetDayTime(FMath::Clamp(Hour + Step, 6.0f, 18.0f));
  }
}

void ShadowScaleUp(const FScriptCall& Call)
{
  ShiftSun(Call, 1.0f);
}

void ShadowScaleDown(const FScriptCall& Call)
{
  ShiftSun(Call, -1.0f);
}

void ShadowScaleStop(const FScriptCall& Call)
{
  if (const UWorldEnvironment* Environment = EnvironmentOf(Call))
  {
    UE_LOG(LogDemoViewer, Log, TEXT("light held at %.1f h"), Environment->DayTime);
  }
}

void SoundChange(const FScriptCall& Call)
{
  GDemoTrack = Call.GetParam<int32>(0);
  UE_LOG(LogDemoViewer, Log, TEXT("music track %d"), GDemoTrack);
}

/** The studio light: one stop darker, or back. */
void LightSwitch(const FScriptCall& Call)
{
  if (UWorldEnvironment* Environment = EnvironmentOf(Call))
  {
    GDarkerLight.Toggle(Environment->PostProcess.Exposure, Environment->PostProcess.Exposure - 1.0f);
  }
}

void SetMovement(const FScriptCall& Call, EMovementMode Mode)
{
  const ACharacter* Character = Call.Self ? UGameplayStatics::GetPlayerCharacter(Call.Self, 0) : nullptr;
  if (UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr)
  {
    Movement->SetMovementMode(Mode);
  }
}

void BeginWalking(const FScriptCall& Call)
{
  SetMovement(Call, MOVE_Falling);
}

void BeginFlying(const FScriptCall& Call)
{
  SetMovement(Call, MOVE_Flying);
}

/** The depth of field stands as a darkening of the picture's edges. */
void DepthOfField(const FScriptCall& Call)
{
  if (UWorldEnvironment* Environment = EnvironmentOf(Call))
  {
    GDepthOfField.Toggle(Environment->PostProcess.Vignette, FMath::Max(Environment->PostProcess.Vignette, 0.3f));
  }
}

void ShiftFocus(const FScriptCall& Call, float Step)
{
  if (UWorldEnvironment* Environment = EnvironmentOf(Call))
  {
    Environment->PostProcess.Vignette = FMath::Clamp(Environment->PostProcess.Vignette + Step, 0.0f, 1.0f);
  }
}

void FocusRegionUp(const FScriptCall& Call)
{
  ShiftFocus(Call, 0.1f);
}

void FocusRegionDown(const FScriptCall& Call)
{
  ShiftFocus(Call, -0.1f);
}

void StepStyle(const FScriptCall& Call, int32 Step)
{
  if (UWorldEnvironment* Environment = EnvironmentOf(Call))
  {
    GStyleIndex = (GStyleIndex + Step + GNumStyles) % GNumStyles;
    Environment->PostProcess.Saturation = GStyles[GStyleIndex][0];
    Environment->PostProcess.Contrast = GStyles[GStyleIndex][1];
  }
}

void StyleBack(const FScriptCall& Call)
{
  StepStyle(Call, -1);
}

void StyleForward(const FScriptCall& Call)
{
  StepStyle(Call, 1);
}

struct FDemoViewerHandlers
{
  FDemoViewerHandlers()
  {
    FScriptRegistry& Registry = FScriptRegistry::Get();
    Registry.RegisterHandler(FName(TEXT("Demo.NextShot")), &NextShot);
    Registry.RegisterHandler(FName(TEXT("Demo.ToggleColor")), &ToggleColor);
    Registry.RegisterHandler(FName(TEXT("Demo.ShadowScaleUp")), &ShadowScaleUp);
    Registry.RegisterHandler(FName(TEXT("Demo.ShadowScaleDown")), &ShadowScaleDown);
    Registry.RegisterHandler(FName(TEXT("Demo.ShadowScaleStop")), &ShadowScaleStop);
    Registry.RegisterHandler(FName(TEXT("Demo.SoundChange")), &SoundChange);
    Registry.RegisterHandler(FName(TEXT("Demo.LightSwitch")), &LightSwitch);
    Registry.RegisterHandler(FName(TEXT("Demo.BeginWalking")), &BeginWalking);
    Registry.RegisterHandler(FName(TEXT("Demo.BeginFlying")), &BeginFlying);
    Registry.RegisterHandler(FName(TEXT("Demo.DepthOfField")), &DepthOfField);
    Registry.RegisterHandler(FName(TEXT("Demo.FocusRegionUp")), &FocusRegionUp);
    Registry.RegisterHandler(FName(TEXT("Demo.FocusRegionDown")), &FocusRegionDown);
    Registry.RegisterHandler(FName(TEXT("Demo.StyleBack")), &StyleBack);
    Registry.RegisterHandler(FName(TEXT("Demo.StyleForward")), &StyleForward);
  }
};
const FDemoViewerHandlers GDemoViewerHandlers;
}  // namespace

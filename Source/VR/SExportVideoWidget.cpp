// SExportVideoWidget: the bar's widget tree, its two dialog contents, the recording switch with
// its blinking indicator and the small click handlers. Every handler resolves the controller and
// its character afresh; without them it does nothing.
#include "SExportVideoWidget.h"

#include "DialogButton.h"
#include "Engine/TextureRenderTargetCube.h"
#include "Engine/World.h"
#include "Engine/EngineUtils.h"
#include "GlobalStyleSet.h"
#include "HAL/PlatformProcess.h"
#include "NewVRCharacter.h"
#include "SARToolTipButton.h"
#include "SDialogWidget.h"
#include "SHUDWidget.h"
#include "VRPlayerController.h"
#include "VRSettings.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "HAL/FileManager.h"
#include "Misc/Paths.h"


// Clicks on the bar become calls on the player's character, which holds the camera path, while the
// bar keeps only flags, widgets and the view to return to. Open must run before the bar is used,
// since it stores the export mode, the world and that view. Recording changes go through
// SetRecording, which keeps the two record buttons, the flag and the character in step. The paths
// that clear the camera path first end playback and recording. The two dialog contents are built
// once and handed to the HUD's dialog when needed; the export code drives the progress one and
// reads the pause flag set here.
const TCHAR* const ExportVideoText::Success = TEXT("生成视频成功！");
const TCHAR* const ExportVideoText::EncoderFailed = TEXT("视频编码程序无法运行，生成视频失败。");
const TCHAR* const ExportVideoText::EncoderEnded = TEXT("视频编码程序意外结束，生成视频失败。");
const TCHAR* const ExportVideoText::NoVideo = TEXT("没有生成视频文件，生成视频失败。");
const TCHAR* const ExportVideoText::Exporting = TEXT("正在生成视频，请勿关闭软件！");

// Held weakly, so a world that has gone away reads as null here instead of being kept alive by the
// bar. Users of Get must therefore accept null, as CallLevelHiddenMesh does.
TWeakObjectPtr<UWorld> GExportWorld;
int32 GExportResolutionIndex = 0;
UTextureRenderTargetCube* GExportCubeTarget = nullptr;

namespace
{
const TCHAR* const PauseLabel = TEXT("暂停");
const TCHAR* const ContinueLabel = TEXT("继续");
const TCHAR* const CancelLabel = TEXT("取消");
const TCHAR* const OpenLabel = TEXT("打开");
const TCHAR* const ConfirmLabel = TEXT("确定");
const TCHAR* const QuitQuestion = TEXT("正在录制视频，退出后将无法继续生成，确定退出？");
const TCHAR* const CubeTargetPath = TEXT("TextureRenderTargetCube'/Game/Blueprints/cam/LumaRelleTarget.LumaRelleTarget'");
// Seconds between two toggles of the indicator, so a full on-and-off cycle takes twice as long, 1
// second.
const float BlinkPeriod = 0.5f;
}  // namespace

// The function is looked up by name at run time, so this code needs no knowledge of the actor's
// class. A null world, or a world in which no actor has the function, gives false and changes
// nothing.
bool CallLevelHiddenMesh(UWorld* World, bool bHidden)
{
  if (!World)
  {
    return false;
  }
  for (TActorIterator<AActor> It(World); It; ++It)
  {
    if (UFunction* Function = It->FindFunction(FName(TEXT("HiddenMesh"))))
    {
      // ProcessEvent reads the arguments as raw memory laid out like the function's own
      // parameters. This struct must match that signature, here a single bool; a parameter added
      // in the level needs a matching field here.
      struct
      {
        bool bHidden;
      } Parms{bHidden};
      It->ProcessEvent(Function, &Parms);
      // The search ends at the first match, so a second actor with the same function is not
      // called.
      return true;
    }
  }
  return false;
}

// Builds three separate trees: the bar itself as the child of this widget, and two dialog contents
// that stay detached in members until ShowContent gets them.
void SExportVideoWidget::Construct(const FArguments& InArgs)
{
  HUDWidget = InArgs._HUDWidget;
  const FGlobalStyle& Style = GetGlobalStyle();

  // The tips are made before the bar because each is used twice in it: as a child of an overlay
  // slot, where ToSharedRef needs a valid pointer, and as the tool tip widget of a button.
  SAssignNew(StartTipImage, SImage).Image(&Style.ExportVideoStartButtonBeginTip);
  SAssignNew(StopTipImage, SImage).Image(&Style.ExportVideoStopButtonTip);
  SAssignNew(SaveTipImage, SImage).Image(&Style.ExportVideoSaveButtonTip);
  SAssignNew(CloseInfoTipImage, SImage).Image(&Style.ExportVideoCloseInfoTip).Visibility(EVisibility::Hidden);

  // The start and stop buttons share one place, 625 from the left, and SetRecording shows one of
  // them at a time. The blinking button lies over them at 636 and has the same click handler, so a
  // click on it also switches recording.
  ChildSlot.VAlign(VAlign_Bottom).HAlign(HAlign_Fill)
  [
    SNew(SOverlay)
    + SOverlay::Slot().VAlign(VAlign_Bottom).HAlign(HAlign_Center)
    [
      SNew(SImage).Image(&Style.DockToolBarBackIamge)
    ]
    + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(585.0f, -10.0f, 0.0f, 0.0f))
    [
      StartTipImage.ToSharedRef()
    ]
    + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(585.0f, -10.0f, 0.0f, 0.0f))
    [
      StopTipImage.ToSharedRef()
    ]
    + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(640.0f, -10.0f, 0.0f, 0.0f))
    [
      SaveTipImage.ToSharedRef()
    ]
    + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right).Padding(FMargin(0.0f, -510.0f, 40.0f, 0.0f))
    [
      CloseInfoTipImage.ToSharedRef()
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Left).Padding(FMargin(625.0f, 0.0f, 0.0f, 0.0f))
    [
      SAssignNew(StartRecordButton, SARToolTipButton)
      .ButtonStyle(&Style.ExportVideoStartButton)
      .OnClicked(this, &SExportVideoWidget::OnRecordClicked)
      .ToolTipWidget(StartTipImage)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Left).Padding(FMargin(625.0f, 0.0f, 0.0f, 0.0f))
    [
      SAssignNew(StopRecordButton, SARToolTipButton)
      .ButtonStyle(&Style.ExportVideoStopButton)
      .OnClicked(this, &SExportVideoWidget::OnRecordClicked)
      .ToolTipWidget(StopTipImage)
      .Visibility(EVisibility::Hidden)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Left).Padding(FMargin(636.0f, 0.0f, 0.0f, 0.0f))
    [
      SAssignNew(FlickerButton, SARToolTipButton)
      .ButtonStyle(&Style.ExportVideoFlickerButton)
      .OnClicked(this, &SExportVideoWidget::OnRecordClicked)
      .Visibility(EVisibility::Hidden)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Left).Padding(FMargin(700.0f, 0.0f, 0.0f, 0.0f))
    [
      SAssignNew(SaveButton, SARToolTipButton)
      .ButtonStyle(&Style.ExportVideoSaveButton)
      .ToolTipWidget(SaveTipImage)
      .OnClicked(this, &SExportVideoWidget::OnStartClicked)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Left).Padding(FMargin(930.0f, 0.0f, 0.0f, 0.0f))
    [
      SAssignNew(ViewButton, SARToolTipButton)
      .ButtonStyle(&Style.ExportVideoViewButton)
      .OnClicked(this, &SExportVideoWidget::OnPlayClicked)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Left).Padding(FMargin(1030.0f, 0.0f, 0.0f, 0.0f))
    [
      SAssignNew(ResetButton, SARToolTipButton)
      .ButtonStyle(&Style.ExportVideoResetButton)
      .OnClicked(this, &SExportVideoWidget::OnResetClicked)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Left).Padding(FMargin(1160.0f, 0.0f, 0.0f, 0.0f))
    [
      SAssignNew(QuitButton, SARToolTipButton)
      .ButtonStyle(&Style.ExportVideoQuitButton)
      .OnClicked(this, &SExportVideoWidget::OnQuitClicked)
    ]
  ];

  // Pause and continue share one place and one handler, which swaps them; open sits in the middle
  // and stays hidden until an export succeeds. CreateSP binds the bar weakly, so these buttons do
  // not keep it alive although the bar owns them.
  SAssignNew(ProgressDialogContent, SBox)
  [
    SNew(SOverlay)
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Center)
    [
      SNew(SImage).Image(&Style.DialogDefaultBg)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Center).Padding(FMargin(0.0f, -30.0f, 0.0f, 0.0f))
    [
      SAssignNew(StatusText, STextBlock).Text(FText::FromString(ExportVideoText::Exporting)).TextStyle(&Style.DialogText)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Center)
    [
      SNew(SOverlay)
      + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Center)
      [
        SAssignNew(ProgressBar, SProgressBar)
        .BackgroundImage(&Style.ExportVideoProgressBarBg)
        .FillImage(&Style.ExportVideoProgressBarFill)
        .MarqueeImage(&Style.ExportVideoProgressBarMarquee)
        .RefreshRate(0.01f)
        .BorderPadding(FVector2D(0.0f, 0.0f))
      ]
      + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Center)
      [
        SAssignNew(PercentText, STextBlock).Text(FText::FromString(ExportVideoText::Exporting)).TextStyle(&Style.DialogText)
      ]
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Left).Padding(FMargin(108.0f, 55.0f, 0.0f, 0.0f))
    [
      (PauseButton = MakeDialogButton(true, PauseLabel, FOnClicked::CreateSP(this, &SExportVideoWidget::OnPauseClicked))).ToSharedRef()
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Left).Padding(FMargin(108.0f, 55.0f, 0.0f, 0.0f))
    [
      (ContinueButton = MakeDialogButton(true, ContinueLabel, FOnClicked::CreateSP(this, &SExportVideoWidget::OnPauseClicked),
                                         EVisibility::Hidden)).ToSharedRef()
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Right).Padding(FMargin(0.0f, 55.0f, 108.0f, 0.0f))
    [
      (StopButton = MakeDialogButton(false, CancelLabel, FOnClicked::CreateSP(this, &SExportVideoWidget::OnStopClicked))).ToSharedRef()
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Center).Padding(FMargin(0.0f, 55.0f, 0.0f, 0.0f))
    [
      (OpenButton = MakeDialogButton(true, OpenLabel, FOnClicked::CreateSP(this, &SExportVideoWidget::OnOpenFolderClicked),
                                     EVisibility::Hidden)).ToSharedRef()
    ]
  ];

  // Needs no members for its parts, since the question and its two buttons do not change after
  // they are built.
  SAssignNew(QuitDialogContent, SBox)
  [
    SNew(SOverlay)
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Center)
    [
      SNew(SImage).Image(&Style.DialogDefaultBg)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Center).Padding(FMargin(0.0f, -25.0f, 0.0f, 0.0f))
    [
      SNew(STextBlock).Text(FText::FromString(QuitQuestion)).TextStyle(&Style.DialogText)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Left).Padding(FMargin(130.0f, 35.0f, 0.0f, 0.0f))
    [
      MakeDialogButton(true, ConfirmLabel, FOnClicked::CreateSP(this, &SExportVideoWidget::OnQuitConfirmClicked))
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Right).Padding(FMargin(0.0f, 35.0f, 130.0f, 0.0f))
    [
      MakeDialogButton(false, CancelLabel, FOnClicked::CreateSP(this, &SExportVideoWidget::OnQuitCancelClicked))
    ]
  ];
}

AVRPlayerController* SExportVideoWidget::GetController() const
{
  return HUDWidget ? HUDWidget->OwnerController.Get() : nullptr;
}

ANewVRCharacter* SExportVideoWidget::GetCharacter() const
{
  const AVRPlayerController* Controller = GetController();
  return Controller ? Controller->VRCharacter : nullptr;
}

void SExportVideoWidget::HideDialog() const
{
  if (HUDWidget && HUDWidget->DialogWidget.IsValid())
  {
    HUDWidget->DialogWidget->Hide();
  }
}

// Stores what a later start needs but begins no recording or export itself. The world is taken
// from the controller, so without one it becomes null while the bar is still shown.
void SExportVideoWidget::Open(int32 Mode, int32 ResolutionIndex)
{
  ExportMode = Mode;
  GExportResolutionIndex = ResolutionIndex;
  AVRPlayerController* Controller = GetController();
  GExportWorld = Controller ? Controller->GetWorld() : nullptr;
  SetVisibility(EVisibility::Visible);
  if (const ANewVRCharacter* Character = GetCharacter())
  {
    // Without a character the three saved values keep what an earlier Open stored, or zero if
    // there was none.
    Character->GetPlayerViewTransform(SavedLocation, SavedRotation, SavedControlRotation);
  }
  // Loads synchronously, or finds the object already in memory. The lookup accepts any object
  // class and the cast then turns another type, like a failed load, into null.
  GExportCubeTarget = Cast<UTextureRenderTargetCube>(StaticLoadObject(UObject::StaticClass(), nullptr, CubeTargetPath));
}

// Sets a state rather than toggling it, so callers may switch recording off without checking
// whether it was on. The character is told on every call, even when the flag does not change.
void SExportVideoWidget::SetRecording(bool bOn)
{
  if (bOn)
  {
    StartRecordButton->SetVisibility(EVisibility::Hidden);
    StopRecordButton->SetVisibility(EVisibility::Visible);
    // Each switch-on registers its own timer; an earlier one still running goes on beside it
    // until it finds recording off.
    RegisterActiveTimer(BlinkPeriod, FWidgetActiveTimerDelegate::CreateSP(this, &SExportVideoWidget::OnBlinkTimer));
  }
  else
  {
    StartRecordButton->SetVisibility(EVisibility::Visible);
    StopRecordButton->SetVisibility(EVisibility::Hidden);
  }
  // Switching off does not cancel the blink timer; the timer reads this flag on its next run and
  // ends itself.
  bRecording = bOn;
  if (ANewVRCharacter* Character = GetCharacter())
  {
    Character->SetRecordingPath(bOn);
  }
}

// Example: recording starts at 0 s, so the indicator appears at about 0.5 s, disappears at 1.0 s
// and appears at 1.5 s. If recording ends at 1.6 s, the run at about 2.0 s hides it and stops the
// timer.
EActiveTimerReturnType SExportVideoWidget::OnBlinkTimer(double, float)
{
  if (bRecording)
  {
    FlickerButton->SetVisibility(FlickerButton->GetVisibility() == EVisibility::Hidden ? EVisibility::Visible
                                                                                       : EVisibility::Hidden);
    return EActiveTimerReturnType::Continue;
  }
  // Hidden whatever its phase, so a recording that ended in a visible phase leaves no indicator
  // behind.
  FlickerButton->SetVisibility(EVisibility::Hidden);
  return EActiveTimerReturnType::Stop;
}

// Does nothing when bPlaying is already false, so callers need not check it before they clear the
// path.
void SExportVideoWidget::StopPlaying(ANewVRCharacter& Character)
{
  if (bPlaying)
  {
    bPlaying = false;
    Character.SetPlayingPath(false);
  }
}

// Serves the start, stop and blinking buttons alike by inverting the current state. The character
// is checked first, so the buttons cannot show a recording that no character is making.
FReply SExportVideoWidget::OnRecordClicked()
{
  if (!GetCharacter())
  {
    return FReply::Handled();
  }
  // From the first click on, the start button offers to continue; a confirmed quit puts the first
  // tip back.
  StartTipImage->SetImage(&GetGlobalStyle().ExportVideoStartButtonContinueTip);
  SetRecording(!bRecording);
  return FReply::Handled();
}

// A click during playback is ignored and does not restart it. Recording is switched off as
// playback starts, so the played walk is not recorded again.
FReply SExportVideoWidget::OnPlayClicked()
{
  ANewVRCharacter* Character = GetCharacter();
  if (!Character || bPlaying)
  {
    return FReply::Handled();
  }
  bPlaying = true;
  Character->SetPlayingPath(true);
  SetRecording(false);
  return FReply::Handled();
}

FReply SExportVideoWidget::OnResetClicked()
{
  ANewVRCharacter* Character = GetCharacter();
  if (!Character)
  {
    return FReply::Handled();
  }
  // Playback and recording end before the path is cleared, so neither is on while its points go.
  StopPlaying(*Character);
  SetRecording(false);
  Character->ResetCameraPath();
  // Back to the view that Open saved, not to the first point of the path.
  Character->SetPlayerViewTransform(SavedLocation, SavedRotation, SavedControlRotation);
  return FReply::Handled();
}

FReply SExportVideoWidget::OnQuitClicked()
{
  const ANewVRCharacter* Character = GetCharacter();
  if (!Character)
  {
    return FReply::Handled();
  }
  // A path with even one point would be lost by closing, so the question comes first and this
  // click leaves the bar open. With no points the bar closes at once.
  if (Character->GetCameraPathLength() > 0)
  {
    if (HUDWidget && HUDWidget->DialogWidget.IsValid())
    {
      HUDWidget->DialogWidget->ShowContent(QuitDialogContent.ToSharedRef());
    }
    return FReply::Handled();
  }
  // The level's meshes come back only when the bar really closes: a cancelled question leaves
  // the level as the open bar needs it.
  CallLevelHiddenMesh(GExportWorld.Get(), false);
  SetVisibility(EVisibility::Hidden);
  return FReply::Handled();
}

// Only the dialog goes; the path, the recording state and the level's meshes stay as they were.
FReply SExportVideoWidget::OnQuitCancelClicked()
{
  HideDialog();
  return FReply::Handled();
}

// Clears the path like a reset but leaves the view where the player is. The dialog is hidden
// before the character is looked up, so the question goes away even when there is no character.
FReply SExportVideoWidget::OnQuitConfirmClicked()
{
  HideDialog();
  ANewVRCharacter* Character = GetCharacter();
  if (!Character)
  {
    return FReply::Handled();
  }
  StopPlaying(*Character);
  SetRecording(false);
  Character->ResetCameraPath();
  StartTipImage->SetImage(&GetGlobalStyle().ExportVideoStartButtonBeginTip);
  CallLevelHiddenMesh(GExportWorld.Get(), false);
  SetVisibility(EVisibility::Hidden);
  return FReply::Handled();
}

// Tick returns early while bPaused is set, so the camera takes no further step. The worker does
// not look at the flag: frames already queued are still written and the progress may move on a
// little after the click.
FReply SExportVideoWidget::OnPauseClicked()
{
  bPaused = !bPaused;
  PauseButton->SetVisibility(bPaused ? EVisibility::Hidden : EVisibility::Visible);
  ContinueButton->SetVisibility(bPaused ? EVisibility::Visible : EVisibility::Hidden);
  return FReply::Handled();
}

FReply SExportVideoWidget::OnOpenFolderClicked()
{
  // The encoder runs from where it is installed: there is no copy in the folder to delete.
  const FString Video = GetExportVideoPath() + TEXT("/") + OutputFileName;
  FPlatformProcess::ExploreFolder(*Video);
  HideDialog();
  // Undoes what ShowSuccess did to the dialog, so it is back in its running state for the next
  // export. The continue button was hidden there too and stays so, because an export starts
  // unpaused.
  PauseButton->SetVisibility(EVisibility::Visible);
  StopButton->SetVisibility(EVisibility::Visible);
  OpenButton->SetVisibility(EVisibility::Hidden);
  StatusText->SetText(FText::FromString(ExportVideoText::Exporting));
  return FReply::Handled();
}

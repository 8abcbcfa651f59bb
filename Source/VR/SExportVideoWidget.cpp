// SExportVideoWidget: the bar's widget tree, its two dialog contents, the recording switch with
// its blinking indicator and the small click handlers. Every handler resolves the controller and
// its character afresh; without them it does nothing.
#include "SExportVideoWidget.h"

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
#include "Async/TaskGraph.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "ExportFrameQueue.h"
#include "HAL/FileManager.h"
#include "Kismet/GameplayStatics.h"
#include "IImageWrapperModule.h"
#include "MemberRunnable.h"
#include "Misc/DateTime.h"
#include "Misc/Paths.h"
#include "RenderingThread.h"

#include <iterator>

DEFINE_LOG_CATEGORY_STATIC(LogExportVideo, Log, All);

const TCHAR* const ExportVideoText::Success = TEXT("生成视频成功！");
const TCHAR* const ExportVideoText::EncoderFailed = TEXT("视频编码程序无法运行，生成视频失败。");
const TCHAR* const ExportVideoText::EncoderEnded = TEXT("视频编码程序意外结束，生成视频失败。");
const TCHAR* const ExportVideoText::NoVideo = TEXT("没有生成视频文件，生成视频失败。");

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
const TCHAR* const ExportingText = TEXT("正在生成视频，请勿关闭软件！");
const TCHAR* const QuitQuestion = TEXT("正在录制视频，退出后将无法继续生成，确定退出？");
const TCHAR* const CubeTargetPath = TEXT("TextureRenderTargetCube'/Game/Blueprints/cam/LumaRelleTarget.LumaRelleTarget'");
const float BlinkPeriod = 0.5f;
const TCHAR* const NoFolderText = TEXT("导出文件夹无效，请在设置中选择已存在的文件夹。");
const TCHAR* const WorkerFailedText = TEXT("写入视频数据失败，生成视频失败。");
const TCHAR* const SizeChangedText = TEXT("窗口大小已改变，生成视频失败。");
const TCHAR* const TimeOutText = TEXT("视频编码程序没有响应，生成视频失败。");
const TCHAR* const ExportThreadName = TEXT("ExportVideoThread");
/** Frames the capture may run ahead of the worker before the camera waits a tick. */
const int32 MaxQueuedFrames = 4;
/** How long a tick waits for the worker to take a frame from a full queue. */
const uint32 FullQueueWaitMs = 100;
/** An encoder that has not connected, or has not ended after the pipe's end, by then is ended. */
const double EncoderTimeLimit = 60.0;
/** After a stop, the worker's last frames must reach a reading encoder by then. */
const double StopDrainLimit = 5.0;
/** The fast zlib level for the stream's PNG frames: the encoder re-encodes them anyway. */
const int32 FramePngLevel = 1;

struct FLevelLimit
{
  const TCHAR* Name;
  int64 MaxFrameMacroblocks;
  int64 MaxMacroblocksPerSecond;
};
const FLevelLimit LevelLimits[] = {
    {TEXT("4.2"), 8704, 522240},    {TEXT("5"), 22080, 589824},     {TEXT("5.1"), 36864, 983040},
    {TEXT("5.2"), 36864, 2073600},  {TEXT("6"), 139264, 4177920},   {TEXT("6.1"), 139264, 8355840},
    {TEXT("6.2"), 139264, 16711680}};
}  // namespace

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
      struct
      {
        bool bHidden;
      } Parms{bHidden};
      It->ProcessEvent(Function, &Parms);
      return true;
    }
  }
  return false;
}

void SExportVideoWidget::Construct(const FArguments& InArgs)
{
  HUDWidget = InArgs._HUDWidget;
  const FGlobalStyle& Style = GetGlobalStyle();

  SAssignNew(StartTipImage, SImage).Image(&Style.ExportVideoStartButtonBeginTip);
  SAssignNew(StopTipImage, SImage).Image(&Style.ExportVideoStopButtonTip);
  SAssignNew(SaveTipImage, SImage).Image(&Style.ExportVideoSaveButtonTip);
  SAssignNew(CloseInfoTipImage, SImage).Image(&Style.ExportVideoCloseInfoTip).Visibility(EVisibility::Hidden);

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

  SAssignNew(ProgressDialogContent, SBox)
  [
    SNew(SOverlay)
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Center)
    [
      SNew(SImage).Image(&Style.DialogDefaultBg)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Center).Padding(FMargin(0.0f, -30.0f, 0.0f, 0.0f))
    [
      SAssignNew(StatusText, STextBlock).Text(FText::FromString(ExportingText)).TextStyle(&Style.DialogText)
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
        SAssignNew(PercentText, STextBlock).Text(FText::FromString(ExportingText)).TextStyle(&Style.DialogText)
      ]
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Left).Padding(FMargin(108.0f, 55.0f, 0.0f, 0.0f))
    [
      SAssignNew(PauseButton, SButton)
      .ButtonStyle(&Style.DialogButtonYes)
      .TextStyle(&Style.DialogButtonYesText)
      .Text(FText::FromString(PauseLabel))
      .OnClicked(this, &SExportVideoWidget::OnPauseClicked)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Left).Padding(FMargin(108.0f, 55.0f, 0.0f, 0.0f))
    [
      SAssignNew(ContinueButton, SButton)
      .ButtonStyle(&Style.DialogButtonYes)
      .TextStyle(&Style.DialogButtonYesText)
      .Text(FText::FromString(ContinueLabel))
      .OnClicked(this, &SExportVideoWidget::OnPauseClicked)
      .Visibility(EVisibility::Hidden)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Right).Padding(FMargin(0.0f, 55.0f, 108.0f, 0.0f))
    [
      SAssignNew(StopButton, SButton)
      .ButtonStyle(&Style.DialogButtonNo)
      .TextStyle(&Style.DialogButtonNoText)
      .Text(FText::FromString(CancelLabel))
      .OnClicked(this, &SExportVideoWidget::OnStopClicked)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Center).Padding(FMargin(0.0f, 55.0f, 0.0f, 0.0f))
    [
      SAssignNew(OpenButton, SButton)
      .ButtonStyle(&Style.DialogButtonYes)
      .TextStyle(&Style.DialogButtonYesText)
      .Text(FText::FromString(OpenLabel))
      .OnClicked(this, &SExportVideoWidget::OnOpenFolderClicked)
      .Visibility(EVisibility::Hidden)
    ]
  ];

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
      SNew(SButton)
      .ButtonStyle(&Style.DialogButtonYes)
      .TextStyle(&Style.DialogButtonYesText)
      .Text(FText::FromString(ConfirmLabel))
      .OnClicked(this, &SExportVideoWidget::OnQuitConfirmClicked)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Right).Padding(FMargin(0.0f, 35.0f, 130.0f, 0.0f))
    [
      SNew(SButton)
      .ButtonStyle(&Style.DialogButtonNo)
      .TextStyle(&Style.DialogButtonNoText)
      .Text(FText::FromString(CancelLabel))
      .OnClicked(this, &SExportVideoWidget::OnQuitCancelClicked)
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

void SExportVideoWidget::Open(int32 Mode, int32 ResolutionIndex)
{
  ExportMode = Mode;
  GExportResolutionIndex = ResolutionIndex;
  AVRPlayerController* Controller = GetController();
  GExportWorld = Controller ? Controller->GetWorld() : nullptr;
  SetVisibility(EVisibility::Visible);
  if (const ANewVRCharacter* Character = GetCharacter())
  {
    Character->GetPlayerViewTransform(SavedLocation, SavedRotation, SavedControlRotation);
  }
  GExportCubeTarget = Cast<UTextureRenderTargetCube>(StaticLoadObject(UObject::StaticClass(), nullptr, CubeTargetPath));
}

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
  bRecording = bOn;
  if (ANewVRCharacter* Character = GetCharacter())
  {
    Character->SetRecordingPath(bOn);
  }
}

EActiveTimerReturnType SExportVideoWidget::OnBlinkTimer(double, float)
{
  if (bRecording)
  {
    FlickerButton->SetVisibility(FlickerButton->GetVisibility() == EVisibility::Hidden ? EVisibility::Visible
                                                                                       : EVisibility::Hidden);
    return EActiveTimerReturnType::Continue;
  }
  FlickerButton->SetVisibility(EVisibility::Hidden);
  return EActiveTimerReturnType::Stop;
}

void SExportVideoWidget::StopPlaying(ANewVRCharacter& Character)
{
  if (bPlaying)
  {
    bPlaying = false;
    Character.SetPlayingPath(false);
  }
}

FReply SExportVideoWidget::OnRecordClicked()
{
  if (!GetCharacter())
  {
    return FReply::Handled();
  }
  StartTipImage->SetImage(&GetGlobalStyle().ExportVideoStartButtonContinueTip);
  SetRecording(!bRecording);
  return FReply::Handled();
}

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
  StopPlaying(*Character);
  SetRecording(false);
  Character->ResetCameraPath();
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

FReply SExportVideoWidget::OnQuitCancelClicked()
{
  HideDialog();
  return FReply::Handled();
}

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
  PauseButton->SetVisibility(EVisibility::Visible);
  StopButton->SetVisibility(EVisibility::Visible);
  OpenButton->SetVisibility(EVisibility::Hidden);
  StatusText->SetText(FText::FromString(ExportingText));
  return FReply::Handled();
}

FString SExportVideoWidget::EncoderLevelFor(int32 Width, int32 Height)
{
  const int64 Macroblocks = int64((Width + 15) / 16) * int64((Height + 15) / 16);
  for (const FLevelLimit& Limit : LevelLimits)
  {
    if (Macroblocks <= Limit.MaxFrameMacroblocks && Macroblocks * 30 <= Limit.MaxMacroblocksPerSecond)
    {
      return Limit.Name;
    }
  }
  return LevelLimits[std::size(LevelLimits) - 1].Name;
}

FString SExportVideoWidget::BuildEncoderCommandLine(const FString& Input, int32 Width, int32 Height,
                                                    const FString& Output)
{
  // The input's rate goes before the input: after it the encoder would read the frames at 25 a
  // second and the video would run 20 % too long.
  return TEXT("-framerate 30 -i ") + Input + TEXT(" -c:v libx264 -profile:v high -level ") +
         EncoderLevelFor(Width, Height) + TEXT(" -r 30 -pix_fmt yuv420p -crf 18 -preset slower ") + Output;
}

FReply SExportVideoWidget::OnStartClicked()
{
  // A start while an export or its encoder still runs is ignored: it would share the pipe.
  if (bExportActive || bExporting)
  {
    return FReply::Handled();
  }
  ANewVRCharacter* Character = GetCharacter();
  UWorld* World = GExportWorld.Get();
  if (!Character || Character->GetCameraPathLength() == 0)
  {
    return FReply::Handled();
  }
  if (bPlaying)
  {
    bPlaying = false;
  }
  // Always from the first point: an earlier export or playback leaves the index at the end.
  Character->PlayIndex = 0;
  Character->SetPlayingPath(false);
  SetRecording(false);
  FrameIndex = 0;
  ProgressBar->SetPercent(0.0f);
  PercentText->SetText(FText::FromString(TEXT("0")));
  StatusText->SetText(FText::FromString(ExportingText));
  PauseButton->SetVisibility(EVisibility::Visible);
  ContinueButton->SetVisibility(EVisibility::Hidden);
  StopButton->SetVisibility(EVisibility::Visible);
  OpenButton->SetVisibility(EVisibility::Hidden);
  bPaused = false;
  if (HUDWidget && HUDWidget->DialogWidget.IsValid())
  {
    HUDWidget->DialogWidget->ShowContent(ProgressDialogContent.ToSharedRef());
  }
  ++ExportGeneration;
  bStopped = false;
  bPipeClosed = false;
  bWorkerDone = false;
  bWorkerFailed = false;
  bAbortExport = false;
  QueuedFrames = 0;

  // Refused before anything is made: an empty setting would put the files at the root.
  ExportFolder = GetExportVideoPath();
  if (ExportFolder.IsEmpty() || !IFileManager::Get().DirectoryExists(*ExportFolder))
  {
    FailExport(NoFolderText);
    return FReply::Handled();
  }
  UGameViewportClient* ViewportClient = World ? World->GetGameViewport() : nullptr;
  ExportViewport = ViewportClient ? ViewportClient->Viewport : nullptr;
  if (!ExportViewport)
  {
    FailExport(ExportVideoText::EncoderFailed);
    return FReply::Handled();
  }
  CapturedFrames = 0;
  bEncoderConnected = false;
  bEncoderStalled = false;
  if (!(ExportMode == 1 ? StartPanoramaCapture() : StartOrdinaryEncoder()))
  {
    return FReply::Handled();
  }

  bExportActive = true;
  FrameCount = Character->GetCameraPathLength();
  StartTime = FPlatformTime::Seconds();
  if (GEngine)
  {
    GEngine->bUseFixedFrameRate = true;
  }
  WeakBar = StaticCastSharedRef<SExportVideoWidget>(AsShared());
  bExporting = true;
  if (!StartMemberRunnable(this, &SExportVideoWidget::RunExportThread, FString(ExportThreadName)))
  {
    bWorkerDone = true;
    FailExport(WorkerFailedText);
  }
  const int32 Generation = ExportGeneration;
  RegisterActiveTimer(0.1f, FWidgetActiveTimerDelegate::CreateLambda(
                                [this, Generation](double Now, float Delta) {
                                  return Generation == ExportGeneration ? OnEncoderTimer(Now, Delta)
                                                                        : EActiveTimerReturnType::Stop;
                                }));
  return FReply::Handled();
}

FString SExportVideoWidget::ChooseOutputFileName() const
{
  // An existing video is never handed to the encoder: the name gets a suffix instead.
  const FString Stamp = FDateTime::Now().ToString(TEXT("%Y%m%d%H%M%S"));
  FString Name = TEXT("Lumarelle_") + Stamp + TEXT(".mp4");
  for (int32 Suffix = 1; FPaths::FileExists(ExportFolder + TEXT("/") + Name); ++Suffix)
  {
    Name = FString::Printf(TEXT("Lumarelle_%s_%d.mp4"), *Stamp, Suffix);
  }
  return Name;
}

FString SExportVideoWidget::EncoderProgramPath()
{
  // The encoder runs from where it is installed; nothing is copied into the export folder.
  return FPaths::ConvertRelativePathToFull(FPaths::GameContentDir() + TEXT("../../../Lumarelle.exe"));
}

bool SExportVideoWidget::StartOrdinaryEncoder()
{
  ExportWidth = ExportViewport->GetSizeXY().X;
  ExportHeight = ExportViewport->GetSizeXY().Y;
  if (GEngine)
  {
    GEngine->FixedFrameRate = 60.0f;
  }
  const FString PipeName = FString(TEXT("\\\\.\\Pipe\\")) + FDateTime::Now().ToString(TEXT("%Y%m%d%H%M%S"));
  GExportVideoPipe.Destroy();
  GExportVideoPipe.Create(PipeName, true, true);
  GExportVideoPipe.OpenConnection();

  OutputFileName = ChooseOutputFileName();
  const FString Parms = BuildEncoderCommandLine(PipeName, ExportWidth, ExportHeight, OutputFileName);
  EncoderProcess = FPlatformProcess::CreateProc(*EncoderProgramPath(), *Parms, false, false, true, nullptr, 0,
                                                *ExportFolder, nullptr);
  if (!EncoderProcess.IsValid())
  {
    GExportVideoPipe.Destroy();
    FailExport(ExportVideoText::EncoderFailed);
    return false;
  }
  return true;
}

void SExportVideoWidget::FailExport(const FString& Message)
{
  bAbortExport = true;
  EndCapture();
  StatusText->SetText(FText::FromString(Message));
  PauseButton->SetVisibility(EVisibility::Hidden);
  ContinueButton->SetVisibility(EVisibility::Hidden);
  OpenButton->SetVisibility(EVisibility::Hidden);
  StopButton->SetVisibility(EVisibility::Visible);
}

void SExportVideoWidget::EndCapture()
{
  bExporting = false;
  GExportFrameEvent->Trigger();
  if (GEngine)
  {
    GEngine->bUseFixedFrameRate = false;
  }
  if (bPanoramaCapture)
  {
    EndPanoramaCapture();
  }
}

void SExportVideoWidget::ShowSuccess()
{
  PauseButton->SetVisibility(EVisibility::Hidden);
  ContinueButton->SetVisibility(EVisibility::Hidden);
  StopButton->SetVisibility(EVisibility::Hidden);
  OpenButton->SetVisibility(EVisibility::Visible);
  StatusText->SetText(FText::FromString(ExportVideoText::Success));
  ProgressBar->SetPercent(1.0f);
  PercentText->SetText(FText::FromString(FString::Printf(TEXT("%d%%"), 100)));
}

void SExportVideoWidget::ShowProgress(float Fraction, int32 Percent, int32 MessageKey, FColor MessageColor)
{
  check(IsInGameThread());
  const FString Text = FString::Printf(TEXT("%d%%"), Percent);
  ProgressBar->SetPercent(Fraction);
  PercentText->SetText(FText::FromString(Text));
  if (MessageKey != INDEX_NONE && GEngine)
  {
    GEngine->AddOnScreenDebugMessage(MessageKey, 3.2f, MessageColor, Text);
  }
  UE_LOG(LogExportVideo, Log, TEXT("Export progress %s"), *Text);
}

void SExportVideoWidget::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
  SCompoundWidget::Tick(AllottedGeometry, InCurrentTime, InDeltaTime);
  if (!bExporting || bPaused)
  {
    return;
  }
  ANewVRCharacter* Character = GetCharacter();
  if (!Character || !ExportViewport)
  {
    return;
  }
  if (ExportMode == 1)
  {
    TickPanoramaCapture(*Character);
  }
  else
  {
    TickOrdinaryCapture(*Character);
  }
}

void SExportVideoWidget::TickOrdinaryCapture(ANewVRCharacter& Character)
{
  if (!GExportVideoPipe.IsReadyForRW())
  {
    GExportVideoPipe.UpdateAsyncStatus();
    return;
  }
  bEncoderConnected = true;
  // The camera waits while the worker is the stated number of frames behind: a short wait for the
  // worker to take one, then the next tick tries again, so the program never blocks for long.
  if (QueuedFrames.load() >= MaxQueuedFrames)
  {
    GExportFrameEvent->Wait(FullQueueWaitMs);
    if (QueuedFrames.load() >= MaxQueuedFrames)
    {
      return;
    }
  }
  if (Character.StepCameraPath())
  {
    FViewport* Viewport = ExportViewport;
    ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(BeginDrawingCommand, FViewport*, ViewportParam, Viewport,
                                               { ViewportParam->BeginRenderFrame(RHICmdList); });
    TArray<FColor> Pixels;
    const bool bRead = ExportViewport->ReadPixels(Pixels, FReadSurfaceDataFlags(), FIntRect(0, 0, 0, 0));
    ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(EndDrawingCommand, FViewport*, ViewportParam, Viewport,
                                               { ViewportParam->EndRenderFrame(RHICmdList, false, false); });
    FlushRenderingCommands();
    // A frame of another size would corrupt the stream the encoder reads.
    if (!bRead || Pixels.Num() != ExportWidth * ExportHeight || ExportViewport->GetSizeXY() != FIntPoint(ExportWidth, ExportHeight))
    {
      FailExport(SizeChangedText);
      return;
    }
    {
      FScopeLock Lock(&GExportFrameLock);
      GExportFrameQueue.Enqueue(Pixels);
      ++QueuedFrames;
    }
    GExportFrameEvent->Trigger();
    return;
  }
  if (QueuedFrames.load() == 0 && FrameIndex.load() >= FrameCount)
  {
    EndCapture();
  }
}

void SExportVideoWidget::RunExportThread()
{
  const int32 Generation = ExportGeneration;
  const int32 Mode = ExportMode;
  const TWeakPtr<SExportVideoWidget> WeakSelf = WeakBar;
  // Widgets are the game thread's: the progress goes there, in order.
  const auto PostProgress = [WeakSelf, Generation](float Fraction, int32 Percent, int32 Key, FColor Color) {
    AsyncTask(ENamedThreads::GameThread, [WeakSelf, Generation, Fraction, Percent, Key, Color] {
      const TSharedPtr<SExportVideoWidget> Bar = WeakSelf.Pin();
      if (Bar.IsValid() && Bar->ExportGeneration == Generation && !Bar->bStopped && Bar->bExportActive)
      {
        Bar->ShowProgress(Fraction, Percent, Key, Color);
      }
    });
  };
  while (!bAbortExport && !FMemberRunnable::IsStopRequestedOnThisThread())
  {
    if (Mode == 1)
    {
      // Panoramic frames are written by the screenshot code; the worker only counts them.
      if (!bExporting)
      {
        break;
      }
      FPlatformProcess::Sleep(0.01f);
      TArray<FColor> Token;
      bool bHave = false;
      {
        FScopeLock Lock(&GExportFrameLock);
        bHave = GExportFrameQueue.Dequeue(Token);
      }
      if (bHave)
      {
        const int32 Index = FrameIndex.load();
        const float Fraction = float(Index) / float(FMath::Max(FrameCount, 1));
        FrameIndex = Index + 1;
        --QueuedFrames;
        PostProgress(float(double(Fraction) * 0.8), int32(Fraction * 80.0f), 1, FColor(255, 0, 0, 255));
        GExportFrameEvent->Trigger();
      }
      continue;
    }
    TArray<FColor> Pixels;
    bool bHave = false;
    {
      FScopeLock Lock(&GExportFrameLock);
      bHave = GExportFrameQueue.Dequeue(Pixels);
    }
    if (!bHave)
    {
      if (!bExporting)
      {
        break;
      }
      GExportFrameEvent->Wait(100);
      continue;
    }
    const IImageWrapperPtr Wrapper = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG);
    bool bWritten = false;
    if (Wrapper.IsValid() && Wrapper->SetRaw(Pixels.GetData(), Pixels.Num() * 4, ExportWidth, ExportHeight, ERGBFormat::BGRA, 8))
    {
      const TArray<uint8>& Png = Wrapper->GetCompressed(FramePngLevel);
      bWritten = Png.Num() > 0 && GExportVideoPipe.WriteBytes(Png.Num(), Png.GetData());
    }
    if (!bWritten)
    {
      bWorkerFailed = true;
      break;
    }
    const int32 Index = FrameIndex.load();
    const float Fraction = float(Index) / float(FMath::Max(FrameCount, 1));
    FrameIndex = Index + 1;
    --QueuedFrames;
    // A capture waiting on a full queue may go on.
    GExportFrameEvent->Trigger();
    PostProgress(Fraction, int32(Fraction * 100.0f), INDEX_NONE, FColor());
  }
  bWorkerDone = true;
}

EActiveTimerReturnType SExportVideoWidget::OnEncoderTimer(double /*InCurrentTime*/, float /*InDeltaTime*/)
{
  const double Now = FPlatformTime::Seconds();
  if (ExportMode == 1)
  {
    // The panoramic capture has no encoder yet: this timer only sees the worker out.
    if (bExporting)
    {
      return EActiveTimerReturnType::Continue;
    }
    if (!bWorkerDone)
    {
      return EActiveTimerReturnType::Continue;
    }
    if (bStopped || bAbortExport)
    {
      bExportActive = false;
    }
    return EActiveTimerReturnType::Stop;
  }
  const bool bRunning = FPlatformProcess::IsProcRunning(EncoderProcess);
  if (bExporting)
  {
    if (bWorkerFailed)
    {
      FailExport(WorkerFailedText);
    }
    else if (!bRunning)
    {
      FailExport(ExportVideoText::EncoderEnded);
    }
    else if (!GExportVideoPipe.IsReadyForRW() && Now - StartTime > EncoderTimeLimit)
    {
      FailExport(TimeOutText);
    }
    return EActiveTimerReturnType::Continue;
  }
  if (!bWorkerDone)
  {
    // An abandoned export, or a stopped one whose encoder takes no more frames, may leave the
    // worker in a write: the pipe's end releases it.
    if (bAbortExport || (bStopped && Now - StopTime > StopDrainLimit))
    {
      bEncoderStalled = bEncoderStalled || !bAbortExport;
      bAbortExport = true;
      ReleaseExportWaits();
    }
    return EActiveTimerReturnType::Continue;
  }
  if (!bPipeClosed)
  {
    // Only after the worker left: its last write must not meet a closed pipe.
    {
      FScopeLock Lock(&GExportFrameLock);
      TArray<FColor> Dropped;
      while (GExportFrameQueue.Dequeue(Dropped))
      {
      }
      QueuedFrames = 0;
    }
    GExportVideoPipe.Destroy();
    bPipeClosed = true;
    PipeClosedTime = Now;
    return EActiveTimerReturnType::Continue;
  }
  const FString Video = ExportFolder + TEXT("/") + OutputFileName;
  if (bRunning)
  {
    // An encoder that never connected, or stopped reading, finishes no video: a stop ends it at once.
    const bool bNothingToFinish = (bStopped || bAbortExport) && (!bEncoderConnected || bEncoderStalled);
    if (!bNothingToFinish && Now - PipeClosedTime <= EncoderTimeLimit)
    {
      return EActiveTimerReturnType::Continue;
    }
    FPlatformProcess::TerminateProc(EncoderProcess, true);
    FPlatformProcess::WaitForProc(EncoderProcess);
    IFileManager::Get().Delete(*Video, false, false, true);
    FPlatformProcess::CloseProc(EncoderProcess);
    bExportActive = false;
    if (!bStopped && !bAbortExport)
    {
      FailExport(TimeOutText);
    }
    return EActiveTimerReturnType::Stop;
  }
  int32 ReturnCode = -1;
  FPlatformProcess::GetProcReturnCode(EncoderProcess, &ReturnCode);
  FPlatformProcess::CloseProc(EncoderProcess);
  bExportActive = false;
  if (bStopped || bAbortExport)
  {
    return EActiveTimerReturnType::Stop;
  }
  // Success only for a finished encoder that wrote a video.
  if (ReturnCode != 0 || IFileManager::Get().FileSize(*Video) <= 0)
  {
    FailExport(ReturnCode != 0 ? ExportVideoText::EncoderEnded : ExportVideoText::NoVideo);
    return EActiveTimerReturnType::Stop;
  }
  ShowSuccess();
  return EActiveTimerReturnType::Stop;
}

FReply SExportVideoWidget::OnStopClicked()
{
  bStopped = true;
  bPaused = false;
  StopTime = FPlatformTime::Seconds();
  if (bExporting)
  {
    EndCapture();
  }
  if (ExportMode == 1 && bExportActive)
  {
    // A panoramic encoding is cancelled: its encoder, partial video and frames go.
    if (EncoderProcess.IsValid())
    {
      EndPanoramaEncoder();
      DeleteWrittenFrames();
    }
    else if (!bExporting && bWorkerDone)
    {
      // Between the capture and the encoder's start: nothing runs any more.
      bExportActive = false;
    }
  }
  UGameplayStatics::SetGlobalTimeDilation(GExportWorld.Get(), 1.0f);
  if (ANewVRCharacter* Character = GetCharacter())
  {
    Character->PlayIndex = 0;
    Character->SetPlayingPath(false);
  }
  HideDialog();
  PauseButton->SetVisibility(EVisibility::Visible);
  ContinueButton->SetVisibility(EVisibility::Hidden);
  StatusText->SetText(FText::FromString(ExportingText));
  return FReply::Handled();
}

SExportVideoWidget::~SExportVideoWidget()
{
  if (!bExportActive && !bExporting)
  {
    return;
  }
  bAbortExport = true;
  bExporting = false;
  ReleaseExportWaits();
  DestroyNamedRunnable(FString(ExportThreadName));
  if (bPanoramaCapture)
  {
    // The level goes with the bar: only the screenshot mode and the cube size are put back.
    EndPanoramaCapture(false);
  }
  if (EncoderProcess.IsValid())
  {
    FPlatformProcess::TerminateProc(EncoderProcess, true);
    FPlatformProcess::WaitForProc(EncoderProcess);
    FPlatformProcess::CloseProc(EncoderProcess);
    IFileManager::Get().Delete(*(ExportFolder + TEXT("/") + OutputFileName), false, false, true);
  }
  if (GEngine)
  {
    GEngine->bUseFixedFrameRate = false;
  }
}

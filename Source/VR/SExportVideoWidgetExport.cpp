// SExportVideoWidget, the export road: the start, the per-tick capture, the worker that writes the
// frames into the encoder's pipe, the timer that watches the encoder to its end, the stop and the
// bar's destruction during an export. The panoramic parts are in SExportVideoWidgetPanorama.cpp.
#include "SExportVideoWidget.h"

#include "Async/TaskGraph.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "ExportFrameQueue.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"
#include "IImageWrapperModule.h"
#include "Kismet/GameplayStatics.h"
#include "MemberRunnable.h"
#include "Misc/DateTime.h"
#include "Misc/Paths.h"
#include "NewVRCharacter.h"
#include "RenderingThread.h"
#include "SDialogWidget.h"
#include "SHUDWidget.h"
#include "VRSettings.h"

#include <iterator>

DEFINE_LOG_CATEGORY_STATIC(LogExportVideo, Log, All);

namespace
{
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
  StatusText->SetText(FText::FromString(ExportVideoText::Exporting));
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
  FramesShown = 0;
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
        ++Bar->FramesShown;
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
  StatusText->SetText(FText::FromString(ExportVideoText::Exporting));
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

// SExportVideoWidget, the panoramic export: the level's 2:1 panorama capture writes one silent
// high-resolution screenshot per camera point into the export folder's temp/, and after the capture
// the encoder makes the video from those numbered files while the dialog shows an estimate.
#include "SExportVideoWidget.h"

#include "Engine/Engine.h"
#include "Engine/EngineUtils.h"
#include "Engine/GameViewportClient.h"
#include "Engine/TextureRenderTargetCube.h"
#include "Engine/World.h"
#include "ExportFrameQueue.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"
#include "Misc/Paths.h"
#include "NewVRCharacter.h"
#include "VRPlayerController.h"

float GExportProgress = 0.8f;

namespace
{
const TCHAR* const FramePrefix = TEXT("HighresScreenshot");
const TCHAR* const TempFolderText = TEXT("无法使用导出文件夹中的 temp 文件夹，生成视频失败。");
const TCHAR* const FrameMissingText = TEXT("全景画面没有写入，生成视频失败。");
/** A requested screenshot is written when the viewport next draws; by then it is lost. */
const double FrameWriteTimeLimit = 30.0;
const int32 DefaultCubeSize = 2048;

/** Calls the parameterless level function Name on the first actor of World that offers it. */
void CallLevelFunction(UWorld* World, const TCHAR* Name)
{
  if (!World)
  {
    return;
  }
  for (TActorIterator<AActor> It(World); It; ++It)
  {
    if (UFunction* Function = It->FindFunction(FName(Name)))
    {
      It->ProcessEvent(Function, nullptr);
      return;
    }
  }
}

/** "HighresScreenshot" + five digits + ".jpeg": a frame file of a panoramic export. */
bool IsFrameFileName(const FString& Name)
{
  const FString Prefix = FramePrefix;
  const FString Suffix = TEXT(".jpeg");
  if (Name.Len() != Prefix.Len() + 5 + Suffix.Len() || !Name.StartsWith(Prefix) || !Name.EndsWith(Suffix))
  {
    return false;
  }
  for (int32 Index = Prefix.Len(); Index < Prefix.Len() + 5; ++Index)
  {
    if (Name[Index] < TEXT('0') || Name[Index] > TEXT('9'))
    {
      return false;
    }
  }
  return true;
}
}  // namespace

FString SExportVideoWidget::PanoramaInputPattern()
{
  return FString::Printf(TEXT("%s%%5d.jpeg"), TEXT("temp/HighresScreenshot"));
}

FString SExportVideoWidget::FrameFileName(int32 Index) const
{
  return FString::Printf(TEXT("%s%05i.jpeg"), *(ExportFolder + TEXT("/temp/") + FramePrefix), Index);
}

bool SExportVideoWidget::PrepareFrameFolder()
{
  IFileManager& Files = IFileManager::Get();
  const FString Folder = ExportFolder + TEXT("/temp");
  bMadeTempFolder = false;
  if (Files.DirectoryExists(*Folder))
  {
    // The folder may be the user's own: only the frame files of earlier exports go.
    TArray<FString> Names;
    Files.FindFiles(Names, *(Folder + TEXT("/") + FramePrefix + TEXT("?????.jpeg")), true, false);
    for (const FString& Name : Names)
    {
      if (IsFrameFileName(Name) && !Files.Delete(*(Folder + TEXT("/") + Name)))
      {
        return false;
      }
    }
    return true;
  }
  if (FPaths::FileExists(Folder) || !Files.MakeDirectory(*Folder))
  {
    return false;
  }
  bMadeTempFolder = true;
  return true;
}

void SExportVideoWidget::DeleteWrittenFrames() const
{
  IFileManager& Files = IFileManager::Get();
  for (int32 Index = 0; Index < CapturedFrames; ++Index)
  {
    Files.Delete(*FrameFileName(Index), false, false, true);
  }
  // Not the tree: whatever else was put there meanwhile stays, and with it the folder.
  if (bMadeTempFolder)
  {
    Files.DeleteDirectory(*(ExportFolder + TEXT("/temp")), false, false);
  }
}

bool SExportVideoWidget::StartPanoramaCapture()
{
  // The encoder's level follows the frames' real size.
  ExportWidth = GExportResolutionIndex == 2 ? 4096 : 2048;
  ExportHeight = ExportWidth / 2;
  EncoderProcess = FProcHandle();
  if (!PrepareFrameFolder())
  {
    FailExport(TempFolderText);
    return false;
  }
  if (GExportCubeTarget)
  {
    GExportCubeTarget->SizeX = GExportResolutionIndex == 0 ? 1024 : 2048;
  }
  if (GEngine)
  {
    GEngine->FixedFrameRate = 30.0f;
  }
  bPanoramaCapture = true;
  CallLevelFunction(GExportWorld.Get(), TEXT("StartCapturePano"));
  return true;
}

void SExportVideoWidget::EndPanoramaCapture(bool bCallLevel)
{
  bPanoramaCapture = false;
  if (bCallLevel)
  {
    CallLevelFunction(GExportWorld.Get(), TEXT("StopCapturePano"));
  }
  // Later screenshots are named and announced again, not written over this export's frames.
  if (FViewport* Viewport = GEngine && GEngine->GameViewport ? GEngine->GameViewport->Viewport : nullptr)
  {
    Viewport->SetSilentScreenshots(false, FString());
  }
  if (GExportCubeTarget)
  {
    GExportCubeTarget->SizeX = DefaultCubeSize;
  }
}

void SExportVideoWidget::TickPanoramaCapture(ANewVRCharacter& Character)
{
  const double Now = FPlatformTime::Seconds();
  // The camera moves on only once the last frame is on disk: a gap in the numbers would end the
  // encoder's input there.
  if (CapturedFrames > 0 && IFileManager::Get().FileSize(*FrameFileName(CapturedFrames - 1)) <= 0)
  {
    if (Now - FrameRequestTime > FrameWriteTimeLimit)
    {
      FailExport(FrameMissingText);
    }
    return;
  }
  // Each frame is counted by the worker, and its progress shown, before the next is asked for.
  if (QueuedFrames.load() > 0 || FramesShown < CapturedFrames)
  {
    return;
  }
  AVRPlayerController* Controller = GetController();
  if (!Controller)
  {
    return;
  }
  if (Character.StepCameraPath())
  {
    ExportViewport->SetSilentScreenshots(true, FrameFileName(CapturedFrames));
    Controller->ConsoleCommand(GExportResolutionIndex == 2 ? TEXT("HighResShot 4096x2048") : TEXT("HighResShot 2048x1024"));
    ++CapturedFrames;
    FrameRequestTime = Now;
    {
      FScopeLock Lock(&GExportFrameLock);
      TArray<FColor> Token;
      Token.Add(FColor());
      GExportFrameQueue.Enqueue(Token);
      ++QueuedFrames;
    }
    GExportFrameEvent->Trigger();
    return;
  }
  EndCapture();
  GExportProgress = 0.8f;
  const int32 Generation = ExportGeneration;
  RegisterActiveTimer(0.1f, FWidgetActiveTimerDelegate::CreateLambda([this, Generation](double Time, float Delta) {
    return Generation == ExportGeneration && !bStopped ? OnStartEncoderTimer(Time, Delta) : EActiveTimerReturnType::Stop;
  }));
}

EActiveTimerReturnType SExportVideoWidget::OnStartEncoderTimer(double /*InCurrentTime*/, float /*InDeltaTime*/)
{
  OutputFileName = ChooseOutputFileName();
  const FString Parms = BuildEncoderCommandLine(PanoramaInputPattern(), ExportWidth, ExportHeight, OutputFileName);
  EncoderProcess = FPlatformProcess::CreateProc(*EncoderProgramPath(), *Parms, false, false, true, nullptr, 0,
                                                *ExportFolder, nullptr);
  if (!EncoderProcess.IsValid())
  {
    // The frames stay: the capture is not lost with the encoder.
    bExportActive = false;
    FailExport(ExportVideoText::EncoderFailed);
    return EActiveTimerReturnType::Stop;
  }
  const int32 Generation = ExportGeneration;
  RegisterActiveTimer(float(FrameCount) * 0.01f,
                      FWidgetActiveTimerDelegate::CreateLambda([this, Generation](double Time, float Delta) {
                        return Generation == ExportGeneration && !bStopped ? OnEncodeProgressTimer(Time, Delta)
                                                                           : EActiveTimerReturnType::Stop;
                      }));
  return EActiveTimerReturnType::Stop;
}

EActiveTimerReturnType SExportVideoWidget::OnEncodeProgressTimer(double /*InCurrentTime*/, float /*InDeltaTime*/)
{
  // The estimate runs from 0.8 in steps of 0.01; past 1.0 the encoder's real end is awaited.
  if (GExportProgress <= 1.0f)
  {
    const float Shown = GExportProgress;
    const int32 Percent = int32(GExportProgress * 100.0f);
    GExportProgress = float(double(GExportProgress) + 0.01);
    ShowProgress(Shown, Percent, 2, FColor(0, 0, 255, 255));
    if (GExportProgress <= 1.0f)
    {
      return EActiveTimerReturnType::Continue;
    }
  }
  if (FPlatformProcess::IsProcRunning(EncoderProcess))
  {
    return EActiveTimerReturnType::Continue;
  }
  int32 ReturnCode = -1;
  FPlatformProcess::GetProcReturnCode(EncoderProcess, &ReturnCode);
  FPlatformProcess::CloseProc(EncoderProcess);
  bExportActive = false;
  const FString Video = ExportFolder + TEXT("/") + OutputFileName;
  // Success only for a finished encoder that wrote a video; otherwise the frames stay for another try.
  if (ReturnCode != 0 || IFileManager::Get().FileSize(*Video) <= 0)
  {
    IFileManager::Get().Delete(*Video, false, false, true);
    FailExport(ReturnCode != 0 ? ExportVideoText::EncoderEnded : ExportVideoText::NoVideo);
    return EActiveTimerReturnType::Stop;
  }
  DeleteWrittenFrames();
  ShowSuccess();
  return EActiveTimerReturnType::Stop;
}

void SExportVideoWidget::EndPanoramaEncoder()
{
  FPlatformProcess::TerminateProc(EncoderProcess, true);
  FPlatformProcess::WaitForProc(EncoderProcess);
  FPlatformProcess::CloseProc(EncoderProcess);
  IFileManager::Get().Delete(*(ExportFolder + TEXT("/") + OutputFileName), false, false, true);
  bExportActive = false;
}

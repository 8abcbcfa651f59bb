// SExportVideoWidget: the video bar at the bottom of the screen. With it the user records the
// character's walk as a camera path, plays it back, clears it and closes the bar; it also owns the
// export dialog and the quit question it shows in the HUD's dialog overlay. The HUD builds it once,
// Hidden; the export settings panel arms and shows it through Open.
#pragma once

#include "VR.h"

#include "SlateBasics.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/Notifications/SProgressBar.h"
#include "HAL/PlatformProcess.h"

#include <atomic>

class AVRPlayerController;
class ANewVRCharacter;
class SARToolTipButton;
class SHUDWidget;
class UTextureRenderTargetCube;
class UWorld;
class FViewport;

/** The world of the player controller, kept by Open. */
extern TWeakObjectPtr<UWorld> GExportWorld;
/** The resolution index (0, 1, 2) given to Open. */
extern int32 GExportResolutionIndex;
/** The panoramic capture's cube target, loaded by Open; null when the level has none. */
extern UTextureRenderTargetCube* GExportCubeTarget;
/** The estimated progress of a panoramic encoding, from 0.8 upward. */
extern float GExportProgress;

/** Texts of the export dialog. */
namespace ExportVideoText
{
extern const TCHAR* const Success;
extern const TCHAR* const EncoderFailed;
extern const TCHAR* const EncoderEnded;
extern const TCHAR* const NoVideo;
extern const TCHAR* const Exporting;
}  // namespace ExportVideoText

/** Calls the level function "HiddenMesh" with bHidden on the first actor of World that offers it;
 *  true when one did. */
bool CallLevelHiddenMesh(UWorld* World, bool bHidden);

class SExportVideoWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SExportVideoWidget) : _HUDWidget(nullptr) {}
  SLATE_ARGUMENT(SHUDWidget*, HUDWidget)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);
  /** Ends a running export: the worker is woken and joined, the encoder ended. */
  ~SExportVideoWidget() override;

  /** Arms the bar for an export of Mode (0 ordinary, 1 panoramic) at ResolutionIndex and shows it;
   *  the character's current view becomes the place reset returns to. */
  void Open(int32 Mode, int32 ResolutionIndex);

  void SetRecording(bool bOn);
  EActiveTimerReturnType OnBlinkTimer(double InCurrentTime, float InDeltaTime);

  FReply OnRecordClicked();
  FReply OnPlayClicked();
  FReply OnResetClicked();
  FReply OnQuitClicked();
  FReply OnQuitCancelClicked();
  FReply OnQuitConfirmClicked();
  FReply OnPauseClicked();
  FReply OnOpenFolderClicked();

  /** Save button: starts an export of the recorded path: an ordinary one through the encoder's
   *  pipe, a panoramic one into numbered frame files under the export folder's temp/. */
  FReply OnStartClicked();
  /** Stop button of the export dialog. */
  FReply OnStopClicked();
  void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
  /** Body of the worker "ExportVideoThread": PNG-encodes the queued frames into the pipe in order. */
  void RunExportThread();
  /** Watches a running export: the encoder's exit during the capture, the pipe's end after it, and
   *  the encoder's end, whose result it reports. */
  EActiveTimerReturnType OnEncoderTimer(double InCurrentTime, float InDeltaTime);
  /** Runs once after a panoramic capture: starts the encoder on the frame files. */
  EActiveTimerReturnType OnStartEncoderTimer(double InCurrentTime, float InDeltaTime);
  /** Shows the panoramic encoding's estimated progress and, once the encoder has ended, its result. */
  EActiveTimerReturnType OnEncodeProgressTimer(double InCurrentTime, float InDeltaTime);

  /** The encoder's command line for Width x Height frames read from Input into Output. */
  static FString BuildEncoderCommandLine(const FString& Input, int32 Width, int32 Height, const FString& Output);
  /** The panoramic encoder's input: the frame files' name pattern, relative to the export folder. */
  static FString PanoramaInputPattern();
  /** The smallest H.264 level (from 4.2 up) that admits Width x Height at 30 frames a second. */
  static FString EncoderLevelFor(int32 Width, int32 Height);

  // Controls, set by Construct.
  TSharedPtr<SARToolTipButton> StartRecordButton;
  TSharedPtr<SARToolTipButton> StopRecordButton;
  TSharedPtr<SARToolTipButton> ViewButton;
  TSharedPtr<SARToolTipButton> ResetButton;
  TSharedPtr<SARToolTipButton> SaveButton;
  TSharedPtr<SARToolTipButton> QuitButton;
  TSharedPtr<SARToolTipButton> FlickerButton;
  TSharedPtr<SImage> StartTipImage;
  TSharedPtr<SImage> StopTipImage;
  TSharedPtr<SImage> SaveTipImage;
  TSharedPtr<SImage> CloseInfoTipImage;
  TSharedPtr<SBox> QuitDialogContent;
  TSharedPtr<SBox> ProgressDialogContent;
  TSharedPtr<SButton> PauseButton;
  TSharedPtr<SButton> OpenButton;
  TSharedPtr<SButton> ContinueButton;
  TSharedPtr<SButton> StopButton;
  TSharedPtr<STextBlock> StatusText;
  TSharedPtr<STextBlock> PercentText;
  TSharedPtr<SProgressBar> ProgressBar;

  // Export state.
  bool bRecording = false;
  /** Set by play; cleared again by the character when its playback reaches the end. */
  bool bPlaying = false;
  bool bPaused = false;
  std::atomic<bool> bExporting{false};
  std::atomic<bool> bFrameWritten{false};
  std::atomic<int32> FrameIndex{0};
  int32 FrameCount = 0;
  int32 ExportMode = 0;
  /** File name (without folder) of the video being made. */
  FString OutputFileName;
  SHUDWidget* HUDWidget = nullptr;
  FVector SavedLocation = FVector::ZeroVector;
  FRotator SavedRotation = FRotator::ZeroRotator;
  FRotator SavedControlRotation = FRotator::ZeroRotator;
  /** Set from the start until the encoder has ended and its result is shown. */
  bool bExportActive = false;
  /** Bumped by every start; work queued for an older export is dropped. */
  std::atomic<int32> ExportGeneration{0};
  /** Frames captured and not yet written by the worker. */
  std::atomic<int32> QueuedFrames{0};
  /** Set by the worker when it leaves; with bWorkerFailed when a write failed. */
  std::atomic<bool> bWorkerDone{false};
  std::atomic<bool> bWorkerFailed{false};
  /** Set by a stop or an error: the worker drops what is queued. */
  std::atomic<bool> bAbortExport{false};
  FString ExportFolder;
  /** The bar as the worker's progress reaches it on the game thread. */
  TWeakPtr<SExportVideoWidget> WeakBar;
  FProcHandle EncoderProcess;
  bool bPipeClosed = false;
  bool bStopped = false;
  double PipeClosedTime = 0.0;
  double StartTime = 0.0;
  double StopTime = 0.0;
  /** Ordinary: the encoder opened the pipe in this export. */
  bool bEncoderConnected = false;
  /** Ordinary: after a stop the encoder took no more frames. */
  bool bEncoderStalled = false;
  FViewport* ExportViewport = nullptr;
  int32 ExportWidth = 0;
  int32 ExportHeight = 0;
  /** Panoramic: screenshots asked for in this export; the next frame file's number. */
  int32 CapturedFrames = 0;
  /** Progress updates of this export applied on the game thread. */
  int32 FramesShown = 0;
  /** Panoramic: when the last screenshot was asked for. */
  double FrameRequestTime = 0.0;
  /** Panoramic: this export made temp/, so its end may remove it. */
  bool bMadeTempFolder = false;
  /** Panoramic: "StartCapturePano" was called and "StopCapturePano" not yet. */
  bool bPanoramaCapture = false;

private:
  /** Shows Message in the export dialog as the export's end and ends the capture. */
  void FailExport(const FString& Message);
  /** Capture over: no more frames, fixed frame rate off; the encoder is watched by the timer. */
  void EndCapture();
  /** The success state of the dialog: the open button and a full bar. */
  void ShowSuccess();
  /** The progress bar at Fraction and its percentage text Percent, applied on the game thread. */
  void ShowProgress(float Fraction, int32 Percent, int32 MessageKey, FColor MessageColor);
  /** Ordinary start: the pipe made and the encoder started on it; false (and shown) when it cannot run. */
  bool StartOrdinaryEncoder();
  /** Panoramic start: temp/ ready, the level's panorama capture on; false (and shown) when temp/ is unusable. */
  bool StartPanoramaCapture();
  /** The encoder launcher where the program is installed, as an absolute path. */
  static FString EncoderProgramPath();
  /** A free "Lumarelle_<time stamp>[_N].mp4" in the export folder. */
  FString ChooseOutputFileName() const;
  /** Ordinary capture of one tick: the next point read back into the queue. */
  void TickOrdinaryCapture(ANewVRCharacter& Character);
  /** Panoramic capture of one tick: the next point asked for as a silent screenshot file. */
  void TickPanoramaCapture(ANewVRCharacter& Character);
  /** Empties an existing temp/ of old frame files or makes it; false when it cannot be used. */
  bool PrepareFrameFolder();
  /** The file of panoramic frame Index. */
  FString FrameFileName(int32 Index) const;
  /** Deletes the frame files this export wrote, and temp/ when this export made it. */
  void DeleteWrittenFrames() const;
  /** Ends the level's panorama capture once: "StopCapturePano" (when bCallLevel), silent
   *  screenshots off, the cube size back. */
  void EndPanoramaCapture(bool bCallLevel = true);
  /** Panoramic encoding stopped or failed: the encoder ended and its partial video deleted. */
  void EndPanoramaEncoder();
  /** The HUD's controller, resolved at every use; null when it is gone. */
  AVRPlayerController* GetController() const;
  /** The controller's pawn as the player's character; null without one. */
  ANewVRCharacter* GetCharacter() const;
  /** Stops a playback the bar started: the flag cleared and the character rewound. */
  void StopPlaying(ANewVRCharacter& Character);
  /** Hides the HUD's dialog, running and clearing its completion. */
  void HideDialog() const;
};

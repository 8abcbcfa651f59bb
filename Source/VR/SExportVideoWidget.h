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

  /** Save button: starts an ordinary export of the recorded path through the encoder's pipe. */
  FReply OnStartClicked();
  /** Stop button of the export dialog. */
  FReply OnStopClicked();
  void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
  /** Body of the worker "ExportVideoThread": PNG-encodes the queued frames into the pipe in order. */
  void RunExportThread();
  /** Watches a running export: the encoder's exit during the capture, the pipe's end after it, and
   *  the encoder's end, whose result it reports. */
  EActiveTimerReturnType OnEncoderTimer(double InCurrentTime, float InDeltaTime);

  /** The command line of an ordinary export for Width x Height into Output, reading PipeName. */
  static FString BuildEncoderCommandLine(const FString& PipeName, int32 Width, int32 Height, const FString& Output);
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
  FViewport* ExportViewport = nullptr;
  int32 ExportWidth = 0;
  int32 ExportHeight = 0;

private:
  /** Shows Message in the export dialog as the export's end and ends the capture. */
  void FailExport(const FString& Message);
  /** Capture over: no more frames, fixed frame rate off; the encoder is watched by the timer. */
  void EndCapture();
  /** The HUD's controller, resolved at every use; null when it is gone. */
  AVRPlayerController* GetController() const;
  /** The controller's pawn as the player's character; null without one. */
  ANewVRCharacter* GetCharacter() const;
  /** Stops a playback the bar started: the flag cleared and the character rewound. */
  void StopPlaying(ANewVRCharacter& Character);
  /** Hides the HUD's dialog, running and clearing its completion. */
  void HideDialog() const;
};

// SExportVideoWidget: the video bar at the bottom of the screen. With it the user records the
// character's walk as a camera path, plays it back, clears it and closes the bar; it also owns the
// export dialog and the quit question it shows in the HUD's dialog overlay. The HUD builds it once,
// Hidden; the export settings panel arms and shows it through Open.
#pragma once

#include "VR.h"

#include "SlateBasics.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/Notifications/SProgressBar.h"

#include <atomic>

class AVRPlayerController;
class ANewVRCharacter;
class SARToolTipButton;
class SHUDWidget;
class UTextureRenderTargetCube;
class UWorld;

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

private:
  /** The HUD's controller, resolved at every use; null when it is gone. */
  AVRPlayerController* GetController() const;
  /** The controller's pawn as the player's character; null without one. */
  ANewVRCharacter* GetCharacter() const;
  /** Stops a playback the bar started: the flag cleared and the character rewound. */
  void StopPlaying(ANewVRCharacter& Character);
  /** Hides the HUD's dialog, running and clearing its completion. */
  void HideDialog() const;
};

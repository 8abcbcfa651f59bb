// SSImageFilter: the photo panel. The user picks a filter from the filter program's list and
// presses OK; the panel then takes a high-resolution screenshot, runs the filter program on it for
// any filter but "无", announces the filtered picture and uploads the screenshot itself.
#pragma once

#include "VR.h"

#include "HAL/PlatformProcess.h"
#include "SlateBasics.h"

class SARTextComboBox;
class SHUDWidget;

class SSImageFilter : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SSImageFilter) : _HUDWidget(nullptr) {}
    /** The owning root overlay (not owned). */
    SLATE_ARGUMENT(SHUDWidget*, HUDWidget)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** Reloads the filter list, shows the panel and selects "无". The tool bar passes a picture path,
   *  which is not used: a run takes its own screenshot. */
  void ShowFilterPanel(FString PicturePath = FString());
  /** Reads the list file into FilterNames ("无" first). False for an empty path or a text that is
   *  not one JSON object; an empty or missing "ImageFilter" array keeps the list as it was. */
  bool LoadFilterList(const FString& Path);
  /** OK: takes the chosen filter's number and starts a run. */
  FReply ApplyFilter();
  /** One step of a run: request the screenshot, wait for it, run the filter program, finish. */
  EActiveTimerReturnType OnFilterTimer(double InCurrentTime, float InDeltaTime);
  /** Hides the panel; a run under way is cancelled. */
  FReply OnCloseClicked();

  /** Whether a run is under way (from OK until it ends). */
  bool IsRunning() const { return FilterTimer.IsValid(); }

  /** The list file: the content folder + "../../../Ombrelia/Ombrelia.json". */
  static FString GetFilterListPath();
  /** The name the engine gives the next high-resolution screenshot in the screenshot folder; empty
   *  when every number is taken. */
  static FString PredictScreenshotPath();
  /** The filter program's result file for a screenshot (the name rule the program shares). */
  static FString GetFilterResultPath(const FString& InScreenshotPath);

  /** Seconds a run waits for the screenshot, and for the filter program, before it gives up. */
  static constexpr double ScreenshotTimeLimit = 30.0;
  static constexpr double FilterTimeLimit = 120.0;

  int32 FilterIndex = 0;
  /** The screenshot of the run under way; empty when none has been requested. */
  FString ScreenshotPath;
  SHUDWidget* HUDWidget = nullptr;
  TSharedPtr<SButton> OkButton;
  TSharedPtr<SARTextComboBox> FilterComboBox;
  /** The list's options; the first is always "无". */
  TArray<TSharedPtr<FString>> FilterNames;
  /** Shown in the HUD's dialog while a run is under way. */
  TSharedPtr<SWidget> WaitingImage;

private:
  /** Starts the filter program on the screenshot; false (and a notice) when it cannot start. */
  bool StartFilterProgram();
  /** The program has ended: the saved-as notice when it wrote its result, a failure notice
   *  otherwise. */
  void ReportFilterResult();
  /** Ends the run: panel hidden, the screenshot uploaded when there is one, dialog hidden. */
  void FinishRun(bool bUpload);
  /** Ends the run without an upload and tells the user why. */
  void AbandonRun(const FString& Reason);
  void HideDialog() const;

  TSharedPtr<FActiveTimerHandle> FilterTimer;
  FProcHandle FilterProcess;
  /** When the current wait (for the screenshot, then for the program) began. */
  double WaitStartTime = 0.0;
};

// SSImageFilter: the photo panel's tree, its filter list and the run of one photo, stepped by an
// active timer so that the game keeps drawing while it waits for the screenshot and the program.
#include "SSImageFilter.h"

#include "ARMaterialManager.h"
#include "DialogButton.h"
#include "Containers/StringConv.h"
#include "FilterResultName.h"
#include "Framework/Notifications/NotificationManager.h"
#include "GameStatics.h"
#include "GlobalStyleSet.h"
#include "HAL/FileManager.h"
#include "HighResScreenshot.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "SARTextComboBox.h"
#include "SDialogWidget.h"
#include "SHUDWidget.h"
#include "Serialization/JsonSerializer.h"
#include "VRPlayerController.h"
#include "VRSettings.h"

namespace
{
const FString TitleText = TEXT("拍 照 设 置");
const FString FilterLabelText = TEXT("滤镜类型:");
const FString OkText = TEXT("确定");
const FString NoFilterText = TEXT("无");

const FString ScreenshotTimeOutText = TEXT("截图超时，未能保存截图");
const FString NoFreeNameText = TEXT("截图文件名已用尽，未能截图");
const FString CancelledText = TEXT("拍照已取消");
const FString ProgramNotStartedText = TEXT("滤镜程序无法启动");
const FString ProgramTimeOutText = TEXT("滤镜程序运行超时，已停止");
const FString ProgramFailedText = TEXT("滤镜处理失败，退出码 %d");
const FString NoResultText = TEXT("滤镜处理失败，没有生成结果文件");

/** The filter program's folder: the content folder + "../../../Ombrelia". */
FString GetFilterProgramFolder()
{
  return FPaths::ConvertRelativePathToFull(FPaths::GameContentDir() + TEXT("../../../Ombrelia"));
}

/** The panel's notices: fire-and-forget for 5 s, no icons, the normal font. */
FNotificationInfo MakeNotice(const FText& Text)
{
  FNotificationInfo Info(Text);
  Info.bFireAndForget = true;
  Info.ExpireDuration = 5.0f;
  Info.bUseSuccessFailIcons = false;
  Info.bUseLargeFont = false;
  return Info;
}

/** A notice without a link, also logged. */
void ShowFailureNotice(const FString& Text)
{
  FSlateNotificationManager::Get().AddNotification(MakeNotice(FText::FromString(Text)));
  UE_LOG(LogTemp, Warning, TEXT("%s"), *Text);
}
}  // namespace

void SSImageFilter::Construct(const FArguments& InArgs)
{
  // The list gets its first entry before the combo box is built, because OptionsSource keeps a
  // pointer to FilterNames rather than a copy. That entry also fixes the numbering: index 0 means
  // no filter.
  HUDWidget = InArgs._HUDWidget;
  FilterNames.Add(MakeShareable(new FString(NoFilterText)));
  const FGlobalStyle& Style = GetGlobalStyle();
  ChildSlot
  [
    SNew(SOverlay)
    + SOverlay::Slot()
    [
      SNew(SImage).Image(&Style.SettingBackgroundColor)
    ]
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Center)
    [
      SNew(SOverlay)
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left)
      [
        SNew(SImage).Image(&Style.DialogDefaultBg)
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Center).Padding(FMargin(0.0f, 55.0f, 0.0f, 0.0f))
      [
        SNew(STextBlock).Text(FText::FromString(TitleText)).TextStyle(&Style.DialogTitle)
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(35.0f, 117.0f, 0.0f, 0.0f))
      [
        SNew(STextBlock).Text(FText::FromString(FilterLabelText)).TextStyle(&Style.DialogText)
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(120.0f, 115.0f, 0.0f, 0.0f))
      [
        SNew(SBox).WidthOverride(250.0f).HeightOverride(22.0f)
        [
          SAssignNew(FilterComboBox, SARTextComboBox)
              .ComboBoxStyle(&Style.SettingComboBoxStyle)
              .Font(Style.SettingComboBoxFontStyle)
              .OptionsSource(&FilterNames)
        ]
      ]
      + SOverlay::Slot().VAlign(VAlign_Bottom).HAlign(HAlign_Left).Padding(FMargin(185.0f, 0.0f, 0.0f, 30.0f))
      [
        (OkButton = MakeDialogButton(true, OkText, FOnClicked::CreateSP(this, &SSImageFilter::ApplyFilter))).ToSharedRef()
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right).Padding(FMargin(0.0f, 17.0f, 22.0f, 0.0f))
      [
        SNew(SButton).ButtonStyle(&Style.DialogButtonClose).OnClicked(this, &SSImageFilter::OnCloseClicked)
      ]
    ]
  ];
  // Built once and kept outside the panel's own tree; ApplyFilter lends it to the HUD's dialog for
  // each run.
  WaitingImage = SNew(SImage).Image(&Style.Screenhoting);
}

FString SSImageFilter::GetFilterListPath()
{
  return FPaths::GameContentDir() + TEXT("../../../Ombrelia/Ombrelia.json");
}

void SSImageFilter::ShowFilterPanel(FString PicturePath)
{
  (void)PicturePath;
  // The result is not needed: a failed load leaves the previous names in place, and Construct has
  // already added one, so FilterNames[0] exists either way.
  LoadFilterList(GetFilterListPath());
  SetVisibility(EVisibility::Visible);
  FilterComboBox->SetSelectedItem(FilterNames[0]);
}

bool SSImageFilter::LoadFilterList(const FString& Path)
{
  if (Path.IsEmpty())
  {
    return false;
  }
  FString Text;
  // A file that cannot be read leaves Text empty, which the parser below rejects, so both failures
  // end in the same false.
  FFileHelper::LoadFileToString(Text, *Path);
  TSharedPtr<FJsonObject> List;
  if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), List) || !List.IsValid())
  {
    return false;
  }
  const TArray<TSharedPtr<FJsonValue>>* Filters = nullptr;
  // A valid object without filters counts as loaded, and the names held so far stay.
  if (!List->TryGetArrayField(TEXT("ImageFilter"), Filters) || Filters->Num() == 0)
  {
    return true;
  }
  // Cleared only once the new list is known to be usable. The no-filter entry goes back in first
  // so that real filters start at index 1.
  FilterNames.Reset();
  FilterNames.Add(MakeShareable(new FString(NoFilterText)));
  for (const TSharedPtr<FJsonValue>& Filter : *Filters)
  {
    // An element that is not an object names no filter; it is left out rather than read.
    if (!Filter.IsValid() || Filter->Type != EJson::Object || !Filter->AsObject().IsValid())
    {
      continue;
    }
    FString Name;
    // A missing name leaves Name empty, yet the entry is still added and takes up an index.
    Filter->AsObject()->TryGetStringField(TEXT("ImageFilterName"), Name);
    FilterNames.Add(MakeShareable(new FString(Name)));
  }
  return true;
}

// Only starts a run: it fixes the filter index, shows the waiting picture and registers the timer.
// OnFilterTimer does the rest in steps of about 0.1 s.
FReply SSImageFilter::ApplyFilter()
{
  // One run at a time: a second OK would take a second screenshot under the same name.
  if (IsRunning())
  {
    return FReply::Handled();
  }
  FilterIndex = 0;
  const FString Selected = FilterComboBox->GetSelectedItemText();
  // Turns the chosen text into its position in the list. With "无", "A", "B" and "B" chosen,
  // FilterIndex becomes 2. Text that matches nothing leaves 0, and of equal names the last one
  // counts.
  for (int32 Index = 0; Index < FilterNames.Num(); ++Index)
  {
    if (FilterNames[Index].IsValid() && *FilterNames[Index] == Selected)
    {
      FilterIndex = Index;
    }
  }
  if (HUDWidget && HUDWidget->DialogWidget.IsValid())
  {
    HUDWidget->DialogWidget->ShowContent(WaitingImage.ToSharedRef());
  }
  FilterTimer = RegisterActiveTimer(0.1f, FWidgetActiveTimerDelegate::CreateSP(this, &SSImageFilter::OnFilterTimer));
  return FReply::Handled();
}

FString SSImageFilter::PredictScreenshotPath()
{
  FString Folder = FPaths::ScreenShotDir();
  // Without the separator the folder's last part would merge with the file name: "Shots" would
  // give "ShotsHighresScreenshot".
  if (!Folder.EndsWith(TEXT("/")) && !Folder.EndsWith(TEXT("\\")))
  {
    Folder += TEXT("/");
  }
  FString Name;
  int32 Index = 0;
  // Index starts at 0, so the search begins at HighresScreenshot00000.png and moves on past names
  // already taken. When none is free, the empty result makes OnFilterTimer give up the run.
  if (!FHighResScreenshotCapture::FindNextBitmapFilename(Folder + TEXT("HighresScreenshot"), TEXT("png"), Name, Index))
  {
    return FString();
  }
  return Name;
}

FString SSImageFilter::GetFilterResultPath(const FString& InScreenshotPath)
{
  return FromUtf8(Ombrelia::FilterResultName(ToUtf8(InScreenshotPath)));
}

// One step of a run. The stage is read from the members: a valid FilterProcess means the program
// was started, a path alone means the screenshot is awaited, neither means the run has just begun.
// The process must be tested first, since ScreenshotPath stays set while the program works and the
// next branch would start it again.
EActiveTimerReturnType SSImageFilter::OnFilterTimer(double InCurrentTime, float InDeltaTime)
{
  (void)InDeltaTime;
  if (FilterProcess.IsValid())
  {
    if (FPlatformProcess::IsProcRunning(FilterProcess))
    {
      if (InCurrentTime - WaitStartTime < FilterTimeLimit)
      {
        return EActiveTimerReturnType::Continue;
      }
      // A program that never ends must not keep the waiting picture over the game.
      FPlatformProcess::TerminateProc(FilterProcess, true);
      // A handle left valid would send the next run straight into this branch.
      FPlatformProcess::CloseProc(FilterProcess);
      ShowFailureNotice(ProgramTimeOutText);
    }
    else
    {
      ReportFilterResult();
    }
    // The screenshot is uploaded whether the program succeeded, failed or was stopped.
    FinishRun(true);
    return EActiveTimerReturnType::Stop;
  }
  // FileSize gives -1 for a missing file, so this test holds back both an absent and an empty one.
  if (!ScreenshotPath.IsEmpty() && IFileManager::Get().FileSize(*ScreenshotPath) > 0)
  {
    // Index 0 skips the program. A program that cannot start ends the run the same way, with the
    // upload of the plain screenshot.
    if (FilterIndex > 0 && StartFilterProgram())
    {
      // The clock restarts here, so time spent waiting for the screenshot does not count against
      // FilterTimeLimit.
      WaitStartTime = InCurrentTime;
      return EActiveTimerReturnType::Continue;
    }
    FinishRun(true);
    return EActiveTimerReturnType::Stop;
  }
  if (!ScreenshotPath.IsEmpty())
  {
    if (InCurrentTime - WaitStartTime < ScreenshotTimeLimit)
    {
      return EActiveTimerReturnType::Continue;
    }
    // The engine wrote no file under the predicted name: give the screen back instead of waiting.
    AbandonRun(ScreenshotTimeOutText);
    return EActiveTimerReturnType::Stop;
  }

  LoadSettings();
  AVRPlayerController* Controller = HUDWidget ? HUDWidget->OwnerController.Get() : nullptr;
  if (!Controller)
  {
    // No screenshot was requested yet, so there is nothing to upload.
    FinishRun(false);
    return EActiveTimerReturnType::Stop;
  }
  // The name must be predicted before the command runs; once the file exists, the search would
  // return the following name.
  ScreenshotPath = PredictScreenshotPath();
  if (ScreenshotPath.IsEmpty())
  {
    AbandonRun(NoFreeNameText);
    return EActiveTimerReturnType::Stop;
  }
  const FIntPoint Size = GetScreenshotSize();
  WaitStartTime = InCurrentTime;
  // A size of 1920 by 1080 gives "HighResShot 1920x1080". The later steps watch for the file.
  Controller->ConsoleCommand(FString::Printf(TEXT("HighResShot %dx%d"), Size.X, Size.Y), true);
  return EActiveTimerReturnType::Continue;
}

bool SSImageFilter::StartFilterProgram()
{
  const FString Folder = GetFilterProgramFolder();
  const FString Program = Folder + TEXT("/Ombrelia.exe");
  // The path is one argument however many blanks or quotes it holds, and no shell reads it.
  TArray<FString> Arguments;
  Arguments.Add(FString::FromInt(FilterIndex));
  // The program runs with its own folder as working directory, where a relative screenshot path
  // would point elsewhere.
  Arguments.Add(FPaths::ConvertRelativePathToFull(ScreenshotPath));
  const FString Parameters = FPlatformProcess::BuildCommandLine(Arguments);
  FilterProcess = FPlatformProcess::CreateProc(*Program, *Parameters, false, false, true, nullptr, 0, *Folder, nullptr);
  if (!FilterProcess.IsValid())
  {
    ShowFailureNotice(ProgramNotStartedText);
    return false;
  }
  return true;
}

void SSImageFilter::ReportFilterResult()
{
  // Stays -1 when no exit code can be read, which then counts as a failure. The code has to be
  // fetched before the handle is closed.
  int32 ReturnCode = -1;
  FPlatformProcess::GetProcReturnCode(FilterProcess, &ReturnCode);
  FPlatformProcess::CloseProc(FilterProcess);
  const FString ResultPath = FPaths::ConvertRelativePathToFull(GetFilterResultPath(ScreenshotPath));
  // Only a result the program reports and really wrote is announced as saved.
  if (ReturnCode != 0)
  {
    ShowFailureNotice(FString::Printf(*ProgramFailedText, ReturnCode));
    return;
  }
  if (IFileManager::Get().FileSize(*ResultPath) <= 0)
  {
    ShowFailureNotice(NoResultText);
    return;
  }
  const FText SavedAs = NSLOCTEXT("UnrealClient", "HighResScreenshotSavedAs", "High resolution screenshot saved as");
  FNotificationInfo Info = MakeNotice(SavedAs);
  // The delegate stores its own copy of the path, as the link may be clicked long after this
  // function returns.
  Info.Hyperlink = FSimpleDelegate::CreateStatic(&ExploreScreenshotFolder, ResultPath);
  Info.HyperlinkText = FText::FromString(ResultPath);
  FSlateNotificationManager::Get().AddNotification(Info);
  UE_LOG(LogTemp, Log, TEXT("%s %s"), *SavedAs.ToString(), *ResultPath);
}

// Common end of every run. The timer itself is stopped by the caller, through the Stop result or
// by unregistering it.
void SSImageFilter::FinishRun(bool bUpload)
{
  FilterTimer.Reset();
  SetVisibility(EVisibility::Hidden);
  if (bUpload)
  {
    UploadImageFile(ScreenshotPath, &OnImageUploadResponse);
  }
  HideDialog();
  // Emptied last, after the upload has used it. A path left behind would make the next run take
  // the old screenshot for its own and never request a new one.
  ScreenshotPath.Empty();
}

void SSImageFilter::AbandonRun(const FString& Reason)
{
  // True only when the run is closed while the program works; the other callers come here before
  // it was started.
  if (FilterProcess.IsValid())
  {
    FPlatformProcess::TerminateProc(FilterProcess, true);
    FPlatformProcess::CloseProc(FilterProcess);
  }
  ShowFailureNotice(Reason);
  FinishRun(false);
}

void SSImageFilter::HideDialog() const
{
  if (HUDWidget && HUDWidget->DialogWidget.IsValid())
  {
    HUDWidget->DialogWidget->Hide();
  }
}

FReply SSImageFilter::OnCloseClicked()
{
  SetVisibility(EVisibility::Hidden);
  // Closing stops a run under way, so that nothing waits on behind the hidden panel.
  if (IsRunning())
  {
    // Outside a timer step no Stop can be returned, so the timer is unregistered by hand. This
    // must precede AbandonRun, whose FinishRun clears FilterTimer.
    UnRegisterActiveTimer(FilterTimer.ToSharedRef());
    AbandonRun(CancelledText);
  }
  return FReply::Handled();
}

// SVRScreenOption: the tool bar's construction (tips, buttons, the 30-slot column, the panorama
// panel) and its handlers. Everything that reaches the controller goes through the HUD's weak
// pointer: with the controller gone, the buttons do nothing.
#include "SVRScreenOption.h"

#include "ARMaterialManager.h"
#include "DialogButton.h"
#include "Engine/Engine.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"
#include "HighResScreenshot.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "PlatformHttp.h"
#include "VRSettings.h"
#include "Engine/EngineUtils.h"
#include "Engine/GameViewportClient.h"
#include "GameStatics.h"
#include "GameFramework/GameUserSettings.h"
#include "GlobalStyleSet.h"
#include "RHI.h"
#include "SARSetting.h"
#include "SARToolTipButton.h"
#include "SDialogWidget.h"
#include "SExportVideoSettingWidget.h"
#include "SEditorBox.h"
#include "SHUDWidget.h"
#include "SSImageFilter.h"
#include "SHelpBox.h"
#include "SParamAdjust.h"
#include "SScenesTagWidget.h"
#include "SWebBrowser.h"
#include "VRPlayerController.h"
#include "Widgets/SWindow.h"

namespace
{
/** Hidden becomes Visible, anything else Hidden. */
void ToggleVisibility(SWidget& Widget)
{
  Widget.SetVisibility(Widget.GetVisibility() == EVisibility::Hidden ? EVisibility::Visible : EVisibility::Hidden);
}

/** One slot of the column: right and top, left and bottom padding 0. */
void AddColumnSlot(SOverlay& Column, float Top, float Right, const TSharedRef<SWidget>& Content)
{
  // Slots share the column's top right corner and are placed by padding alone; a slot added later
  // is drawn over the earlier ones.
  Column.AddSlot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(0.0f, Top, Right, 0.0f))[Content];
}
}  // namespace

// Set by OnPanoramaPageTimer when a panorama has been filed and read again by
// OnPanoramaDetailClicked, so the preview button opens the last finished panorama.
FString GPanoramaPid;

// Returns the text between the first and the second "|". For "a|b|c" Start is 2 and End 3, giving
// "b"; "a|b" has no second bar and gives the rest, "b"; a key without a bar is returned whole, and
// "a||c" gives an empty text.
FString PanoramaPidFromKey(const FString& Key)
{
  const int32 First = Key.Find(TEXT("|"));
  const int32 Start = First == INDEX_NONE ? 0 : First + 1;
  const int32 Second = First == INDEX_NONE ? INDEX_NONE : Key.Find(TEXT("|"), ESearchCase::CaseSensitive, ESearchDir::FromStart, Start);
  const int32 End = Second == INDEX_NONE ? Key.Len() : Second;
  return Key.Mid(Start, End - Start);
}

// Cuts GServerUrl down to scheme, host and port by ending at the first "/", "?" or "#" after the
// "://". With "http" in front, Scheme is 4 and the host starts at 7. No "://", nothing before it,
// or no host after it gives an empty text.
FString WebSiteAddress()
{
  const int32 Scheme = GServerUrl.Find(TEXT("://"));
  if (Scheme <= 0)
  {
    return FString();
  }
  const int32 HostStart = Scheme + 3;
  int32 HostEnd = GServerUrl.Len();
  for (int32 Index = HostStart; Index < GServerUrl.Len(); ++Index)
  {
    const TCHAR Char = GServerUrl[Index];
    if (Char == TEXT('/') || Char == TEXT('?') || Char == TEXT('#'))
    {
      HostEnd = Index;
      break;
    }
  }
  return HostEnd > HostStart ? GServerUrl.Left(HostEnd) : FString();
}

// With an empty web site address the result is only a path and a query, which
// OnPanoramaDetailClicked does not launch. A pid "a&b" is sent as "a%26b".
FString PanoramaPageUrl(const TCHAR* Path, const FString& Pid, int32 Aid)
{
  // The values are query components: a key holding "&", "#" or spaces must not change the query.
  return WebSiteAddress() + Path + TEXT("?pid=") + FPlatformHttp::UrlEncode(Pid) + TEXT("&aid=") +
         FPlatformHttp::UrlEncode(FString::Printf(TEXT("%d"), Aid));
}

// Adds a separator when the folder lacks one, since "Shots" would otherwise run into the file
// name. Index is local and starts at 0, so no counter is kept between calls; false means no number
// was free.
bool PredictPanoramaFile(FString& OutPath)
{
  FString Folder = FPaths::ScreenShotDir();
  if (!Folder.IsEmpty() && !Folder.EndsWith(TEXT("/")) && !Folder.EndsWith(TEXT("\\")))
  {
    Folder += TEXT("/");
  }
  int32 Index = 0;
  return FHighResScreenshotCapture::FindNextBitmapFilename(Folder + TEXT("HighresScreenshot"), TEXT("png"), OutPath, Index);
}

SVRScreenOption::~SVRScreenOption() = default;

// The 400 units below 80 are split into 11 rows of about 36.36, and a button's top sits at the
// middle of its row: row 0 at 98.18, row 10 at 461.82. More rows need a new divisor.
float SVRScreenOption::RowTop(int32 Row)
{
  const float Step = 400.0f / 11.0f;
  const float Base = 80.0f + Step / 2.0f;
  return Base + static_cast<float>(Row) * Step;
}

// Builds in the order of need: tips, the buttons that refer to them, the column that holds both,
// the panorama panel, then the first full-screen switch, which uses two of the buttons.
void SVRScreenOption::Construct(const FArguments& InArgs)
{
  HUDWidget = InArgs._HUDWidget;
  const FGlobalStyle& Style = GetGlobalStyle();

  SAssignNew(OpenOrCloseEditorTip, SImage).Image(&Style.OptionOpenOrCloseEditorTip);
  SAssignNew(MoveModelTip, SImage).Image(&Style.OptionMoveModelTip);
  SAssignNew(RecoveryTip, SImage).Image(&Style.OptionRecoveryTip);
  SAssignNew(ScreenshotTip, SImage).Image(&Style.OptionScreenhotTip);
  SAssignNew(ExportVideoTip, SImage).Image(&Style.ExportVideoButtonTip);
  SAssignNew(PanoramaTip, SImage).Image(&Style.PanoPictureButtonTip);
  SAssignNew(ScenesTagTip, SImage).Image(&Style.OptionScenesTagTip);
  SAssignNew(SetParamTip, SImage).Image(&Style.OptionScenesSetParamTip);
  SAssignNew(HelpTip, SImage).Image(&Style.OptionHelpTip);
  SAssignNew(ShowModelTip, SImage).Image(&Style.OptionShowModelTip);
  SAssignNew(SettingTip, SImage).Image(&Style.OptionSettingTip);
  SAssignNew(JinTouTip, SImage).Image(&Style.JinTouButtonTip);
  SAssignNew(TongDaoTip, SImage).Image(&Style.TongDaoButtonTip);

  SAssignNew(SetParamButton, SARToolTipButton)
      .ButtonStyle(&Style.SetParamTipButtonStyle)
      .OnClicked(this, &SVRScreenOption::OnSetParamClicked)
      .ToolTipWidget(SetParamTip);
  // Buttons that swap, like open and close here, are a pair in the same place with one Hidden.
  // Handlers must change both, or the pair would show two buttons or none.
  SAssignNew(OpenEditorButton, SARToolTipButton)
      .ButtonStyle(&Style.OpenEditorStyle)
      .OnClicked(this, &SVRScreenOption::OnEditorButtonClicked)
      .ToolTipWidget(OpenOrCloseEditorTip);
  SAssignNew(CloseEditorButton, SARToolTipButton)
      .ButtonStyle(&Style.CloseEditorStyle)
      .OnClicked(this, &SVRScreenOption::OnCloseEditorClicked)
      .ToolTipWidget(OpenOrCloseEditorTip)
      .Visibility(EVisibility::Hidden);
  SAssignNew(MoveButton, SARToolTipButton)
      .ButtonStyle(&Style.MoveButtonStyle)
      .OnClicked(this, &SVRScreenOption::OnMoveClicked)
      .ToolTipWidget(MoveModelTip);
  SAssignNew(FlyButton, SARToolTipButton)
      .ButtonStyle(&Style.FlyButtonStyle)
      .OnClicked(this, &SVRScreenOption::OnFlyClicked)
      .ToolTipWidget(MoveModelTip)
      .Visibility(EVisibility::Hidden);
  const TSharedRef<SARToolTipButton> RecoveryButton = SNew(SARToolTipButton)
                                                          .ButtonStyle(&Style.RecoveryButtonStyle)
                                                          .OnClicked(this, &SVRScreenOption::OnRecoveryClicked)
                                                          .ToolTipWidget(RecoveryTip);
  SAssignNew(ScreenshotButton, SARToolTipButton)
      .ButtonStyle(&Style.ScreenhotButtonStyle)
      .OnClicked(this, &SVRScreenOption::OnScreenshotClicked)
      .ToolTipWidget(ScreenshotTip);
  SAssignNew(ExportVideoButton, SARToolTipButton)
      .ButtonStyle(&Style.ExportVideoButton)
      .OnClicked(this, &SVRScreenOption::OnExportVideoClicked)
      .ToolTipWidget(ExportVideoTip);
  SAssignNew(ScenesTagButton, SARToolTipButton)
      .ButtonStyle(&Style.ScenesTagButtonStyle)
      .OnClicked(this, &SVRScreenOption::OnScenesTagClicked)
      .ToolTipWidget(ScenesTagTip);
  SAssignNew(PanoramaButton, SARToolTipButton)
      .ButtonStyle(&Style.PanoPictureButton)
      .OnClicked(this, &SVRScreenOption::OnPanoramaClicked)
      .ToolTipWidget(PanoramaTip);
  const TSharedRef<SARToolTipButton> HelpButton = SNew(SARToolTipButton)
                                                      .ButtonStyle(&Style.HelpStyle)
                                                      .OnClicked(this, &SVRScreenOption::OnHelpClicked)
                                                      .ToolTipWidget(HelpTip);
  SAssignNew(FullScreenButton, SARToolTipButton)
      .ButtonStyle(&Style.FullScreenButtonStyle)
      .OnClicked(this, &SVRScreenOption::OnFullScreenClicked)
      .ToolTipWidget(ShowModelTip)
      .Visibility(EVisibility::Hidden);
  SAssignNew(WindowButton, SARToolTipButton)
      .ButtonStyle(&Style.WindowButtonStyle)
      .OnClicked(this, &SVRScreenOption::OnWindowModeClicked)
      .ToolTipWidget(ShowModelTip);
  const TSharedRef<SARToolTipButton> SettingButton = SNew(SARToolTipButton)
                                                         .ButtonStyle(&Style.SettingStyle)
                                                         .OnClicked(this, &SVRScreenOption::OnSettingClicked)
                                                         .ToolTipWidget(SettingTip);
  SAssignNew(JinTouButton, SARToolTipButton)
      .ButtonStyle(&Style.JinTouButtonStyle)
      .OnClicked(this, &SVRScreenOption::OnJinTouClicked)
      .ToolTipWidget(JinTouTip);
  SAssignNew(TongDaoButton, SARToolTipButton)
      .ButtonStyle(&Style.TongDaoButtonStyle)
      .OnClicked(this, &SVRScreenOption::OnTongDaoClicked)
      .ToolTipWidget(TongDaoTip);
  SAssignNew(BackgroundButton, SButton).ButtonStyle(&Style.BgButtonStyle);

  TSharedRef<SOverlay> Column = SNew(SOverlay);
  AddColumnSlot(*Column, 0.0f, 24.0f, SetParamTip.ToSharedRef());
  AddColumnSlot(*Column, 38.0f, 22.0f, OpenOrCloseEditorTip.ToSharedRef());
  AddColumnSlot(*Column, RowTop(0) + 1.0f, 33.0f, MoveModelTip.ToSharedRef());
  // Tips for rows 1 to 10, so entry Row - 1 belongs to row Row: entry 5, HelpTip, goes beside
  // HelpButton at RowTop(6). The order must follow that of the buttons added below; a wrong order
  // still builds but puts tips at the wrong rows.
  const TSharedPtr<SImage> RowTips[] = {RecoveryTip, ScreenshotTip, ExportVideoTip, ScenesTagTip, PanoramaTip,
                                        HelpTip,     ShowModelTip,  SettingTip,     JinTouTip,    TongDaoTip};
  for (int32 Row = 1; Row <= 10; ++Row)
  {
    AddColumnSlot(*Column, RowTop(Row), 33.0f, RowTips[Row - 1].ToSharedRef());
  }
  AddColumnSlot(*Column, 0.0f, 4.0f, SetParamButton.ToSharedRef());
  AddColumnSlot(*Column, 36.0f, 0.0f, OpenEditorButton.ToSharedRef());
  AddColumnSlot(*Column, 36.0f, 0.0f, CloseEditorButton.ToSharedRef());
  // The background must come before the row buttons: added later it would lie over them and take
  // their clicks.
  AddColumnSlot(*Column, 80.0f, 4.0f, BackgroundButton.ToSharedRef());
  AddColumnSlot(*Column, RowTop(0), 5.0f, MoveButton.ToSharedRef());
  AddColumnSlot(*Column, RowTop(0), 5.0f, FlyButton.ToSharedRef());
  AddColumnSlot(*Column, RowTop(1), 7.0f, RecoveryButton);
  AddColumnSlot(*Column, RowTop(2), 8.5f, ScreenshotButton.ToSharedRef());
  AddColumnSlot(*Column, RowTop(3), 7.0f, ExportVideoButton.ToSharedRef());
  AddColumnSlot(*Column, RowTop(4), 8.5f, ScenesTagButton.ToSharedRef());
  AddColumnSlot(*Column, RowTop(5), 8.5f, PanoramaButton.ToSharedRef());
  AddColumnSlot(*Column, RowTop(6), 7.0f, HelpButton);
  AddColumnSlot(*Column, RowTop(7), 8.0f, FullScreenButton.ToSharedRef());
  AddColumnSlot(*Column, RowTop(7), 8.0f, WindowButton.ToSharedRef());
  AddColumnSlot(*Column, RowTop(8), 5.5f, SettingButton);
  AddColumnSlot(*Column, RowTop(9), 8.0f, JinTouButton.ToSharedRef());
  AddColumnSlot(*Column, RowTop(10), 8.0f, TongDaoButton.ToSharedRef());
  ChildSlot[Column];

  // Not placed in the column: OnPanoramaClicked hands it to the HUD's dialog. It stacks the
  // waiting picture, the saved notice, the failure notice, the browser and the close button, and
  // the handlers choose by visibility which of them show.
  SAssignNew(PanoramaPanel, SBox)
  [
    SNew(SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)
    [
      SAssignNew(PanoramaPanelImage, SImage).Image(&Style.Screenhoting)
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(0.0f, 85.0f, 0.0f, 0.0f))
    [
      SAssignNew(PanoramaSavedNotice, SBox)
      [
        SNew(SOverlay)
        + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(130.0f, 5.0f, 0.0f, 0.0f))
        [
          SNew(SImage).Image(&Style.PanoPictureCompleteTip)
        ]
        + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(205.0f, 5.0f, 0.0f, 0.0f))
        [
          SNew(STextBlock).Text(FText::FromString(TEXT("VR照片保存成功!"))).TextStyle(&Style.DialogText)
        ]
        + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(200.0f, 30.0f, 0.0f, 0.0f))
        [
          MakeDialogButton(true, TEXT("预览VR照片"), FOnClicked::CreateSP(this, &SVRScreenOption::OnPanoramaDetailClicked))
        ]
      ]
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(205.0f, 90.0f, 0.0f, 0.0f))
    [
      SAssignNew(PanoramaFailedNotice, STextBlock)
          .Text(FText::FromString(TEXT("VR照片保存失败!")))
          .TextStyle(&Style.DialogText)
          .Visibility(EVisibility::Hidden)
    ]
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top).Padding(FMargin(0.0f, 200.0f, 0.0f, 0.0f))
    [
      SAssignNew(PanoramaBrowser, SWebBrowser)
          .InitialURL(FString())
          .ShowControls(false)
          .SupportsTransparency(false)
          .ViewportSize(FVector2D(450.0f, 220.0f))
          .Visibility(EVisibility::Hidden)
    ]
    + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(0.0f, 20.0f, 22.0f, 0.0f))
    [
      SAssignNew(PanoramaCloseButton, SButton)
          .ButtonStyle(&Style.DialogButtonClose)
          .OnClicked(this, &SVRScreenOption::OnPanoramaPanelCloseClicked)
          .Visibility(EVisibility::Hidden)
    ]
  ];

  // Last, because it sets the visibility of FullScreenButton and WindowButton, which must exist by
  // then. Without a controller it returns and leaves them as built.
  SetFullScreen(true);
}

// Reaches functions of the level's actors by name, without knowing their class. Only the first
// actor that has the function is called, in iteration order; if none has it, nothing happens. No
// parameter memory is passed, so the function must take none.
void SVRScreenOption::CallFirstActorFunction(const TCHAR* FunctionName) const
{
  AVRPlayerController* Controller = HUDWidget ? HUDWidget->OwnerController.Get() : nullptr;
  if (!Controller)
  {
    return;
  }
  for (TActorIterator<AActor> It(Controller->GetWorld()); It; ++It)
  {
    if (UFunction* Function = It->FindFunction(FName(FunctionName)))
    {
      It->ProcessEvent(Function, nullptr);
      return;
    }
  }
}

FReply SVRScreenOption::OnSetParamClicked()
{
  // The parameter panel and the editor exclude each other: this handler closes the editor, and
  // OnEditorButtonClicked hides the parameter panel.
  if (HUDWidget->EditorBox->GetVisibility() == EVisibility::Visible)
  {
    HUDWidget->EditorBox->CloseEditor(false);
  }
  SParamAdjust& ParamAdjust = *HUDWidget->ParamAdjustWidget;
  if (ParamAdjust.GetVisibility() == EVisibility::Hidden)
  {
    ParamAdjust.SetVisibility(EVisibility::Visible);
    ParamAdjust.RequestServerParams();
  }
  else
  {
    ParamAdjust.SetVisibility(EVisibility::Hidden);
  }
  return FReply::Handled();
}

FReply SVRScreenOption::OnEditorButtonClicked()
{
  if (HUDWidget->ParamAdjustWidget->GetVisibility() == EVisibility::Visible)
  {
    HUDWidget->ParamAdjustWidget->SetVisibility(EVisibility::Hidden);
  }
  OpenEditorButton->SetVisibility(EVisibility::Hidden);
  CloseEditorButton->SetVisibility(EVisibility::Visible);
  HUDWidget->EditorBox->OpenWithNotice();
  return FReply::Handled();
}

FReply SVRScreenOption::OnCloseEditorClicked()
{
  // The editor shows the open button again when it closes.
  HUDWidget->EditorBox->OnCloseClicked();
  return FReply::Handled();
}

// ChangeCharacter is the same call for both directions, and here only the buttons tell which way
// the next click goes. They are swapped only after the controller was found and called, or they
// would show a change that did not happen.
FReply SVRScreenOption::OnMoveClicked()
{
  AVRPlayerController* Controller = HUDWidget->OwnerController.Get();
  if (!Controller)
  {
    return FReply::Handled();
  }
  Controller->ChangeCharacter();
  MoveButton->SetVisibility(EVisibility::Hidden);
  FlyButton->SetVisibility(EVisibility::Visible);
  return FReply::Handled();
}

FReply SVRScreenOption::OnFlyClicked()
{
  AVRPlayerController* Controller = HUDWidget->OwnerController.Get();
  if (!Controller)
  {
    return FReply::Handled();
  }
  Controller->ChangeCharacter();
  FlyButton->SetVisibility(EVisibility::Hidden);
  MoveButton->SetVisibility(EVisibility::Visible);
  return FReply::Handled();
}

FReply SVRScreenOption::OnRecoveryClicked()
{
  if (AVRPlayerController* Controller = HUDWidget->OwnerController.Get())
  {
    Controller->RecoveryDefault();
  }
  return FReply::Handled();
}

FReply SVRScreenOption::OnScreenshotClicked()
{
  if (HUDWidget && HUDWidget->FilterPanelWidget.IsValid())
  {
    HUDWidget->FilterPanelWidget->ShowFilterPanel(PanoramaFilePath);
  }
  return FReply::Handled();
}

FReply SVRScreenOption::OnExportVideoClicked()
{
  if (HUDWidget && HUDWidget->ExportVideoSettingWidget.IsValid())
  {
    HUDWidget->ExportVideoSettingWidget->Show();
  }
  return FReply::Handled();
}

FReply SVRScreenOption::OnScenesTagClicked()
{
  if (HUDWidget && HUDWidget->ScenesTagWidget.IsValid())
  {
    if (HUDWidget->ScenesTagWidget->GetVisibility() == EVisibility::Hidden)
    {
      HUDWidget->ScenesTagWidget->SetVisibility(EVisibility::Visible);
      HUDWidget->ScenesTagWidget->RefreshSnapshots();
    }
    else
    {
      HUDWidget->ScenesTagWidget->SetVisibility(EVisibility::Hidden);
    }
  }
  return FReply::Handled();
}

// Starts a run that timers and replies carry on: OnPanoramaCaptured waits for the picture and
// uploads it, OnPanoramaImageUploaded posts the address received, OnPanoramaFiled checks that it
// was filed, and OnPanoramaPageTimer shows the page. A step that fails ends the run through
// FailPanorama.
FReply SVRScreenOption::OnPanoramaClicked()
{
  // One panorama at a time: a second chain would take the first one's picture and reply.
  if (bPanoramaRunning)
  {
    return FReply::Handled();
  }
  // The settings (and with them the screenshot folder) are read before the level is asked for the
  // picture, so the predicted name is the one the picture gets.
  LoadSettings();
  FString Predicted;
  // The path is predicted because the call into the level hands nothing back. When no number is
  // free, PanoramaFilePath keeps its old value, and the run fails below before that file is read.
  const bool bHasFreeNumber = PredictPanoramaFile(Predicted);
  if (bHasFreeNumber)
  {
    PanoramaFilePath = Predicted;
  }

  PanoramaSavedNotice->SetVisibility(EVisibility::Hidden);
  PanoramaFailedNotice->SetVisibility(EVisibility::Hidden);
  PanoramaBrowser->SetVisibility(EVisibility::Hidden);
  PanoramaPanelImage->SetImage(&GetGlobalStyle().Screenhoting);
  // The panel can be closed while it waits.
  PanoramaCloseButton->SetVisibility(EVisibility::Visible);
  if (HUDWidget && HUDWidget->DialogWidget.IsValid())
  {
    HUDWidget->DialogWidget->ShowContent(PanoramaPanel.ToSharedRef());
  }

  // The run counts as started before the checks below, so that FailPanorama ends it in the usual
  // way.
  bPanoramaRunning = true;
  bPanoramaFiled = false;
  // The number travels with the upload callbacks. Closing a run with number 1 makes it 2 and the
  // next run has 3, so a late reply carrying 1 matches nothing.
  ++PanoramaChain;
  // Slate's clock, the same one that supplies InCurrentTime to the timers; mixing in another clock
  // would break the time-out.
  PanoramaStartTime = FSlateApplication::Get().GetCurrentTime();
  PanoramaUnreadableSince = -1.0;
  GPanoramaPageReady = false;

  // Without a free number the picture would land elsewhere and an old file would be uploaded.
  if (!bHasFreeNumber)
  {
    FailPanorama(TEXT("no free screenshot number"));
    return FReply::Handled();
  }
  // Without an upload address the panorama can never be filed: fail now rather than at the time-out.
  if (GUploadUrl.IsEmpty())
  {
    FailPanorama(TEXT("no upload address"));
    return FReply::Handled();
  }

  CallFirstActorFunction(TEXT("CapturePanoImage"));
  // The level function runs to its end inside the call, and if the run was ended meanwhile a timer
  // would only poll for nothing.
  if (bPanoramaRunning)
  {
    PanoramaCaptureTimer = RegisterActiveTimer(0.5f, FWidgetActiveTimerDelegate::CreateSP(this, &SVRScreenOption::OnPanoramaCaptured));
  }
  return FReply::Handled();
}

// Polls every half second until the file is there and can be converted, then hands over to
// OnPanoramaPageTimer. On failure FailPanorama has already unregistered this timer, so Stop only
// confirms it.
EActiveTimerReturnType SVRScreenOption::OnPanoramaCaptured(double InCurrentTime, float)
{
  if (!bPanoramaRunning)
  {
    PanoramaCaptureTimer.Reset();
    return EActiveTimerReturnType::Stop;
  }
  if (InCurrentTime - PanoramaStartTime >= PanoramaTimeoutSeconds)
  {
    FailPanorama(TEXT("no picture before the time-out"));
    return EActiveTimerReturnType::Stop;
  }
  // FileSize is -1 for a missing file and 0 for one just created; both mean wait.
  if (IFileManager::Get().FileSize(*PanoramaFilePath) <= 0)
  {
    return EActiveTimerReturnType::Continue;
  }
  bool bFailed = false;
  // False has two meanings: with bFailed set the run is already over, without it the PNG could not
  // be read yet and may be tried again.
  if (!ConvertAndUploadPanorama(bFailed))
  {
    if (bFailed)
    {
      return EActiveTimerReturnType::Stop;
    }
    // A picture still being written reads or decodes badly: try again, but not for ever.
    if (PanoramaUnreadableSince < 0.0)
    {
      // The time of the first bad read stays for the whole run and later polls measure from it, so
      // a picture bad at second 10 is given up at the first poll from 10 plus
      // PanoramaUnreadableSeconds.
      PanoramaUnreadableSince = InCurrentTime;
    }
    else if (InCurrentTime - PanoramaUnreadableSince >= PanoramaUnreadableSeconds)
    {
      FailPanorama(TEXT("the picture cannot be read"));
      return EActiveTimerReturnType::Stop;
    }
    return EActiveTimerReturnType::Continue;
  }
  // A timer that returns Stop removes itself, so the handle is dropped to keep EndPanoramaChain
  // from unregistering it again.
  PanoramaCaptureTimer.Reset();
  PanoramaPageTimer = RegisterActiveTimer(0.2f, FWidgetActiveTimerDelegate::CreateSP(this, &SVRScreenOption::OnPanoramaPageTimer));
  return EActiveTimerReturnType::Stop;
}

// Reads the PNG, unpacks it to 8-bit BGRA, packs it as JPEG, saves that beside the PNG and starts
// the upload. Trouble with the PNG returns plain false for another try; trouble with the JPEG ends
// the run and sets bOutFailed.
bool SVRScreenOption::ConvertAndUploadPanorama(bool& bOutFailed)
{
  bOutFailed = false;
  TArray<uint8> PngBytes;
  if (!FFileHelper::LoadFileToArray(PngBytes, *PanoramaFilePath))
  {
    return false;
  }
  const IImageWrapperPtr Png = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG);
  // Raw points into memory owned by the Png wrapper, so Png must live until SetRaw has taken the
  // pixels.
  const TArray<uint8>* Raw = nullptr;
  if (!Png.IsValid() || !Png->SetCompressed(PngBytes.GetData(), PngBytes.Num()) || !Png->GetRaw(ERGBFormat::BGRA, 8, Raw) || !Raw)
  {
    return false;
  }
  // An empty or missing JPEG would be filed as the panorama: without bytes there is no upload.
  // Only the extension changes: a folder whose name holds "png" stays where it is.
  const IImageWrapperPtr Jpeg = CreatePanoramaEncoder();
  const FString JpegPath = FPaths::ChangeExtension(PanoramaFilePath, TEXT("jpg"));
  TArray<uint8> JpegBytes;
  const TCHAR* Failure = nullptr;
  // The steps form one else-if chain: the first that fails names its reason and the later ones do
  // not run, so nothing is written unless encoding gave bytes.
  if (!Jpeg.IsValid())
  {
    Failure = TEXT("there is no JPEG encoder");
  }
  else if (!Jpeg->SetRaw(Raw->GetData(), Raw->Num(), Png->GetWidth(), Png->GetHeight(), ERGBFormat::BGRA, 8))
  {
    Failure = TEXT("the JPEG encoder refused the picture");
  }
  else if ((JpegBytes = Jpeg->GetCompressed(0)).Num() == 0)
  {
    Failure = TEXT("the JPEG encoder gave no bytes");
  }
  else if (!FFileHelper::SaveArrayToFile(JpegBytes, *JpegPath))
  {
    Failure = TEXT("the JPEG cannot be written");
  }
  if (Failure)
  {
    bOutFailed = true;
    FailPanorama(Failure);
    return false;
  }
  // CreateSP holds the widget weakly, so a reply after the widget is gone calls nothing; the bound
  // chain number lets a live widget drop replies of an ended run.
  UploadImageFile(JpegPath, FHttpRequestCompleteDelegate::CreateSP(this, &SVRScreenOption::OnPanoramaImageUploaded, PanoramaChain));
  return true;
}

IImageWrapperPtr SVRScreenOption::CreatePanoramaEncoder() const
{
  return IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::JPEG);
}

// The reply's own content decides, not the success flag: it must be a JSON object with status
// "ok", in capitals or not, and a url that is not empty. That url is then posted to
// GActionSaveFullview, and OnPanoramaFiled gets the answer.
void SVRScreenOption::OnPanoramaImageUploaded(FHttpRequestPtr, FHttpResponsePtr Response, bool, int32 Chain)
{
  if (!bPanoramaRunning || Chain != PanoramaChain)
  {
    return;
  }
  const TSharedPtr<FJsonObject> Reply = FServiceReply::ReadObject(Response);
  const FString Url = Reply.IsValid() ? FServiceReply::GetString(*Reply, TEXT("url")) : FString();
  if (!Reply.IsValid() || !FServiceReply::GetString(*Reply, TEXT("status")).Equals(TEXT("ok"), ESearchCase::IgnoreCase) || Url.IsEmpty())
  {
    FailPanorama(TEXT("the upload failed"));
    return;
  }
  TSharedPtr<FJsonObject> Payload = MakeShared<FJsonObject>();
  Payload->SetStringField(TEXT("url"), Url);
  PostJsonRequest(GActionSaveFullview, Payload, FHttpRequestCompleteDelegate::CreateSP(this, &SVRScreenOption::OnPanoramaFiled, Chain));
}

void SVRScreenOption::OnPanoramaFiled(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded, int32 Chain)
{
  if (!bPanoramaRunning || Chain != PanoramaChain)
  {
    return;
  }
  // Cleared first so that the value after OnPanoramaUploadResponse comes from this reply; a true
  // left from before would pass a refused one as filed.
  GPanoramaPageReady = false;
  OnPanoramaUploadResponse(Request, Response, bSucceeded);
  if (!GPanoramaPageReady)
  {
    FailPanorama(TEXT("the panorama was not filed"));
    return;
  }
  bPanoramaFiled = true;
}

// Waits for the filing, then ends the run and loads the page. The time-out counts from the click,
// so capture, upload and filing share PanoramaTimeoutSeconds.
EActiveTimerReturnType SVRScreenOption::OnPanoramaPageTimer(double InCurrentTime, float)
{
  if (!bPanoramaRunning)
  {
    PanoramaPageTimer.Reset();
    return EActiveTimerReturnType::Stop;
  }
  // GPanoramaPageReady is a global; bPanoramaFiled ties it to this run's own reply, so both must
  // be set.
  if (!bPanoramaFiled || !GPanoramaPageReady)
  {
    if (InCurrentTime - PanoramaStartTime >= PanoramaTimeoutSeconds)
    {
      FailPanorama(TEXT("no page before the time-out"));
      return EActiveTimerReturnType::Stop;
    }
    return EActiveTimerReturnType::Continue;
  }
  // The pid is fixed here, so the preview button later uses the same pid as the browser even if
  // GServerKey has changed.
  GPanoramaPid = PanoramaPidFromKey(GServerKey);
  GPanoramaPageReady = false;
  PanoramaPageTimer.Reset();
  bPanoramaRunning = false;
  ShowPanoramaPage();
  PanoramaBrowser->LoadURL(PanoramaPageUrl(TEXT("/plates/ue4"), GPanoramaPid, GPanoramaAid));
  return EActiveTimerReturnType::Stop;
}

// Shared end for failure and closing. The cleared flag and the raised number make the upload
// callbacks return at once for replies still on their way, and the timers are unregistered so that
// they cannot touch a later run. With no run under way it just raises the number.
void SVRScreenOption::EndPanoramaChain()
{
  bPanoramaRunning = false;
  bPanoramaFiled = false;
  ++PanoramaChain;
  if (PanoramaCaptureTimer.IsValid())
  {
    UnRegisterActiveTimer(PanoramaCaptureTimer.ToSharedRef());
    PanoramaCaptureTimer.Reset();
  }
  if (PanoramaPageTimer.IsValid())
  {
    UnRegisterActiveTimer(PanoramaPageTimer.ToSharedRef());
    PanoramaPageTimer.Reset();
  }
}

// Ends the run before showing the notice, so a new click can start over at once. Timer handlers
// that reach this must return Stop right after, since their handle is already gone.
void SVRScreenOption::FailPanorama(const TCHAR* Reason)
{
  EndPanoramaChain();
  UE_LOG(LogTemp, Warning, TEXT("Panorama %s failed: %s"), *PanoramaFilePath, Reason);
  PanoramaPanelImage->SetImage(&GetGlobalStyle().Screenhoting);
  PanoramaFailedNotice->SetVisibility(EVisibility::Visible);
  PanoramaCloseButton->SetVisibility(EVisibility::Visible);
}

FReply SVRScreenOption::OnHelpClicked()
{
  if (HUDWidget->OwnerController.IsValid())
  {
    ToggleVisibility(*HUDWidget->HelpBox);
  }
  return FReply::Handled();
}

FReply SVRScreenOption::HideHelpBox()
{
  HUDWidget->HelpBox->SetVisibility(EVisibility::Hidden);
  return FReply::Handled();
}

FReply SVRScreenOption::OnFullScreenClicked()
{
  SetFullScreen(true);
  return FReply::Handled();
}

FReply SVRScreenOption::OnWindowModeClicked()
{
  SetFullScreen(false);
  return FReply::Handled();
}

FReply SVRScreenOption::OnSettingClicked()
{
  if (HUDWidget->OwnerController.IsValid())
  {
    HUDWidget->SettingWidget->Open();
  }
  return FReply::Handled();
}

FReply SVRScreenOption::OnJinTouClicked()
{
  // The text must name the function as the level has it; a wrong name still compiles, and the
  // button then silently does nothing.
  CallFirstActorFunction(TEXT("JingTouFun"));
  return FReply::Handled();
}

FReply SVRScreenOption::OnTongDaoClicked()
{
  CallFirstActorFunction(TEXT("toggleColorFun"));
  return FReply::Handled();
}

FReply SVRScreenOption::OnPanoramaDetailClicked()
{
  const FString Url = PanoramaPageUrl(TEXT("/plates/Ue4Detail"), GPanoramaPid, GPanoramaAid);
  // Only a web address goes to the system's browser: anything else would open a local program or file.
  if (Url.StartsWith(TEXT("http://"), ESearchCase::IgnoreCase) || Url.StartsWith(TEXT("https://"), ESearchCase::IgnoreCase))
  {
    FPlatformProcess::LaunchURL(*Url, nullptr, nullptr);
  }
  return FReply::Handled();
}

FReply SVRScreenOption::OnPanoramaPanelCloseClicked()
{
  // Closing ends the running panorama: its timers stop and its late replies change nothing.
  EndPanoramaChain();
  if (!HUDWidget || !HUDWidget->DialogWidget.IsValid() || HUDWidget->DialogWidget->GetVisibility() != EVisibility::Visible)
  {
    return FReply::Handled();
  }
  HUDWidget->DialogWidget->Hide();
  PanoramaPanelImage->SetImage(&GetGlobalStyle().Screenhoting);
  PanoramaCloseButton->SetVisibility(EVisibility::Hidden);
  PanoramaBrowser->SetVisibility(EVisibility::Hidden);
  PanoramaFailedNotice->SetVisibility(EVisibility::Hidden);
  return FReply::Handled();
}

FReply SVRScreenOption::OnLightSwitchClicked(int32)
{
  // The two buttons a mode would swap are not built, so only the switch itself is made.
  if (AVRPlayerController* Controller = HUDWidget->OwnerController.Get())
  {
    Controller->SwitchLight(0);
  }
  return FReply::Handled();
}

// The failure notice needs no change here, because OnPanoramaClicked hid it and a failed run does
// not get this far.
void SVRScreenOption::ShowPanoramaPage()
{
  PanoramaPanelImage->SetImage(&GetGlobalStyle().PanoPictureDialogBg);
  PanoramaCloseButton->SetVisibility(EVisibility::Visible);
  PanoramaBrowser->SetVisibility(EVisibility::Visible);
  PanoramaSavedNotice->SetVisibility(EVisibility::Visible);
}

// The visible button is the one for the other mode, so full screen shows WindowButton and windowed
// shows FullScreenButton. Without a controller neither changes, as the full-screen branch sends
// its console command through it.
void SVRScreenOption::SetFullScreen(bool bFullScreen)
{
  AVRPlayerController* Controller = HUDWidget ? HUDWidget->OwnerController.Get() : nullptr;
  if (!Controller)
  {
    return;
  }
  // May be null: the windowed branch then only swaps the buttons, and the full-screen branch has
  // 1280 by 720 as its last resort.
  UGameUserSettings* UserSettings = GEngine ? GEngine->GetGameUserSettings() : nullptr;
  if (!bFullScreen)
  {
    WindowButton->SetVisibility(EVisibility::Hidden);
    FullScreenButton->SetVisibility(EVisibility::Visible);
    if (UserSettings)
    {
      const FIntPoint Size = UserSettings->GetScreenResolution();
      UserSettings->RequestResolutionChange(Size.X, Size.Y, EWindowMode::Windowed, true);
    }
    return;
  }
  FullScreenButton->SetVisibility(EVisibility::Hidden);
  WindowButton->SetVisibility(EVisibility::Visible);
  FScreenResolutionArray Resolutions;
  FString Size;
  // True skips entries that differ only in refresh rate. The last entry is used as the largest, so
  // the list's order matters; for 1920 by 1080 Size is "1920x1080".
  if (RHIGetAvailableResolutions(Resolutions, true) && Resolutions.Num() > 0)
  {
    const FScreenResolutionRHI& Largest = Resolutions[Resolutions.Num() - 1];
    Size = FString::Printf(TEXT("%dx%d"), static_cast<int32>(Largest.Width), static_cast<int32>(Largest.Height));
    UE_LOG(LogTemp, Warning, TEXT("ResolutionsArray.Width: %d And ResolutionsArray.Height: %d"),
           static_cast<int32>(Largest.Width), static_cast<int32>(Largest.Height));
  }
  else
  {
    const FIntPoint Resolution = UserSettings ? UserSettings->GetScreenResolution() : FIntPoint(1280, 720);
    Size = FString::Printf(TEXT("%dx%d"), Resolution.X, Resolution.Y);
    UE_LOG(LogTemp, Warning, TEXT("GetScreenResolution.X: %d And GetScreenResolution.Y: %d"), Resolution.X,
           Resolution.Y);
  }
  Controller->ConsoleCommand(TEXT("r.SetRes ") + Size, true);
  // Without a game window (a headless run) there is nothing to move; the rest still applies.
  const TSharedPtr<SWindow> Window = GEngine && GEngine->GameViewport ? GEngine->GameViewport->GetWindow() : nullptr;
  if (Window.IsValid())
  {
    // A window as large as the screen must begin at the top left corner, or part of it lies
    // outside.
    Window->MoveWindowTo(FVector2D(0.0f, 0.0f));
  }
}

// SExportVideoSettingWidget: the centred dialog over a full-size background, its two lists, the
// folder dialog and the OK that arms the video bar.
#include "SExportVideoSettingWidget.h"

#include "DesktopPlatformModule.h"
#include "DialogButton.h"
#include "GlobalStyleSet.h"
#include "Modules/ModuleManager.h"
#include "NewVRCharacter.h"
#include "SARTextComboBox.h"
#include "SExportVideoWidget.h"
#include "SHUDWidget.h"
#include "VRPlayerController.h"
#include "VRSettings.h"

namespace
{
const TCHAR* const TitleText = TEXT("录制视频设置");
const TCHAR* const PathLabel = TEXT("视频保存路径:");
const TCHAR* const BrowseLabel = TEXT("更改目录");
const TCHAR* const VideoKindLabel = TEXT("录制视频类型:");
const TCHAR* const ResolutionLabelText = TEXT("VR视频分辨率:");
const TCHAR* const OkLabel = TEXT("确定");
const TCHAR* const CancelLabel = TEXT("取消");
// These texts are both the list entries and the keys that OnVideoKindChanged and OnOkClicked
// compare the selection with. Using the constants in both places keeps them matching when a text
// is changed.
const TCHAR* const OrdinaryVideo = TEXT("普通视频");
const TCHAR* const PanoramicVideo = TEXT("VR视频");
const TCHAR* const LowQuality = TEXT("低");
const TCHAR* const MediumQuality = TEXT("中");
const TCHAR* const HighQuality = TEXT("高");

/** The combo box's chosen option; null when none is chosen. */
TSharedPtr<FString> SelectedOption(const SARTextComboBox& ComboBox)
{
  // Both steps can give null: the inner combo box may not exist yet, and it may have no selected
  // item. Callers must test the result before reading the text.
  return ComboBox.GetComboBox().IsValid() ? ComboBox.GetComboBox()->GetSelectedItem() : nullptr;
}
}  // namespace

void SExportVideoSettingWidget::Construct(const FArguments& InArgs)
{
  HUDWidget = InArgs._HUDWidget;
  // The lists are filled before the widgets are built, because the combo boxes are given the
  // addresses of these member arrays and not copies. The order counts too: Show selects entry 0 of
  // each list, so the first entries are the defaults.
  VideoKindOptions.Add(MakeShared<FString>(OrdinaryVideo));
  VideoKindOptions.Add(MakeShared<FString>(PanoramicVideo));
  QualityOptions.Add(MakeShared<FString>(LowQuality));
  QualityOptions.Add(MakeShared<FString>(MediumQuality));
  QualityOptions.Add(MakeShared<FString>(HighQuality));

  const FGlobalStyle& Style = GetGlobalStyle();
  // The rows are overlay slots placed by their padding, so hiding the resolution label and its
  // list leaves the other rows where they are.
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
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Center).Padding(FMargin(0.0f, 45.0f, 0.0f, 0.0f))
      [
        SNew(STextBlock).Text(FText::FromString(TitleText)).TextStyle(&Style.DialogTitle)
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(20.0f, 85.0f, 0.0f, 0.0f))
      [
        SNew(STextBlock).Text(FText::FromString(PathLabel)).TextStyle(&Style.DialogText)
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(120.0f, 85.0f, 0.0f, 0.0f))
      [
        SNew(SOverlay)
        + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(0.0f, 0.0f, 0.0f, 0.0f))
        [
          SNew(SBorder).BorderImage(&Style.SettingPathBoxStyle)
          [
            SNew(SBox).WidthOverride(250.0f).HeightOverride(19.0f)
            [
              SAssignNew(PathText, STextBlock)
              .Text(FText::FromString(GetExportVideoPath()))
              .TextStyle(&Style.SettingChangePathTipText)
            ]
          ]
        ]
        + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(250.0f, -1.0f, 0.0f, 0.0f))
        [
          SNew(SButton)
          .ButtonStyle(&Style.SettingChangePath)
          .TextStyle(&Style.SettingSaveText)
          .Text(FText::FromString(BrowseLabel))
          .OnClicked(this, &SExportVideoSettingWidget::OnBrowseFolderClicked)
        ]
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(20.0f, 117.0f, 0.0f, 0.0f))
      [
        SNew(STextBlock).Text(FText::FromString(VideoKindLabel)).TextStyle(&Style.DialogText)
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(120.0f, 115.0f, 0.0f, 0.0f))
      [
        SNew(SBox).WidthOverride(250.0f).HeightOverride(22.0f)
        [
          SAssignNew(VideoKindComboBox, SARTextComboBox)
          .ComboBoxStyle(&Style.SettingComboBoxStyle)
          .Font(Style.SettingComboBoxFontStyle)
          .OptionsSource(&VideoKindOptions)
          .OnSelectionChanged(this, &SExportVideoSettingWidget::OnVideoKindChanged)
        ]
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(20.0f, 148.0f, 0.0f, 0.0f))
      [
        SAssignNew(ResolutionLabel, STextBlock).Text(FText::FromString(ResolutionLabelText)).TextStyle(&Style.DialogText)
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(117.0f, 146.0f, 0.0f, 0.0f))
      [
        SNew(SBox).WidthOverride(250.0f).HeightOverride(22.0f)
        [
          SAssignNew(QualityComboBox, SARTextComboBox)
          .ComboBoxStyle(&Style.SettingComboBoxStyle)
          .Font(Style.SettingComboBoxFontStyle)
          .OptionsSource(&QualityOptions)
        ]
      ]
      + SOverlay::Slot().VAlign(VAlign_Bottom).HAlign(HAlign_Left).Padding(FMargin(130.0f, 0.0f, 0.0f, 30.0f))
      [
        MakeDialogButton(true, OkLabel, FOnClicked::CreateSP(this, &SExportVideoSettingWidget::OnOkClicked))
      ]
      + SOverlay::Slot().VAlign(VAlign_Bottom).HAlign(HAlign_Right).Padding(FMargin(0.0f, 0.0f, 130.0f, 30.0f))
      [
        MakeDialogButton(false, CancelLabel, FOnClicked::CreateSP(this, &SExportVideoSettingWidget::OnCloseClicked))
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right).Padding(FMargin(0.0f, 20.0f, 22.0f, 0.0f))
      [
        SNew(SButton)
        .ButtonStyle(&Style.DialogButtonClose)
        .OnClicked(this, &SExportVideoSettingWidget::OnCloseClicked)
      ]
    ]
  ];
}

void SExportVideoSettingWidget::Show()
{
  SetVisibility(EVisibility::Visible);
  // Each show starts again from ordinary video and low quality, whatever was chosen last time. The
  // path text is not touched here.
  VideoKindComboBox->SetSelectedItem(VideoKindOptions[0]);
  QualityComboBox->SetSelectedItem(QualityOptions[0]);
}

void SExportVideoSettingWidget::OnVideoKindChanged(TSharedPtr<FString> Selection, ESelectInfo::Type)
{
  // The text is compared, not the pointer, and a null selection counts as not panoramic. The label
  // and its list get the same visibility, so the resolution row appears or disappears as a whole.
  const EVisibility Row = Selection.IsValid() && *Selection == PanoramicVideo ? EVisibility::Visible : EVisibility::Hidden;
  ResolutionLabel->SetVisibility(Row);
  QualityComboBox->SetVisibility(Row);
}

FReply SExportVideoSettingWidget::OnBrowseFolderClicked()
{
  FDesktopPlatformModule* Module = FModuleManager::LoadModulePtr<FDesktopPlatformModule>(TEXT("DesktopPlatform"));
  // Either the module or its platform object may be missing. The click then opens no folder dialog
  // and is still reported as handled.
  if (IDesktopPlatform* DesktopPlatform = Module ? Module->GetSingleton() : nullptr)
  {
    FString Folder;
    DesktopPlatform->OpenDirectoryDialog(nullptr, FString(), FString(), Folder);
    // Folder starts empty and stays so when the user cancels, so the emptiness test takes the
    // place of the dialog's return value and the old path stays in the text.
    if (!Folder.IsEmpty())
    {
      // Only the shown text changes here. The path is stored when OK reads it back from this text,
      // so browsing and then cancelling leaves the stored path as it was.
      PathText->SetText(FText::FromString(Folder));
    }
  }
  return FReply::Handled();
}

FReply SExportVideoSettingWidget::OnCloseClicked()
{
  // Shared by the cancel button and the close button in the corner. Hiding is all it does: no path
  // is stored and the video bar is not opened.
  SetVisibility(EVisibility::Hidden);
  return FReply::Handled();
}

FReply SExportVideoSettingWidget::OnOkClicked()
{
  AVRPlayerController* Controller = HUDWidget ? HUDWidget->OwnerController.Get() : nullptr;
  CallLevelHiddenMesh(Controller ? Controller->GetWorld() : nullptr, true);

  const FString Folder = PathText->GetText().ToString();
  // An empty text does not overwrite the stored path, so the earlier export folder stays in use.
  if (!Folder.IsEmpty())
  {
    SetExportVideoPath(Folder);
  }

  if (ANewVRCharacter* Character = Controller ? Controller->VRCharacter : nullptr)
  {
    Character->ClearCameraPath();
  }

  // A list without a choice counts as its first option, so that OK never reads a missing choice.
  const TSharedPtr<FString> Quality = SelectedOption(*QualityComboBox);
  // Starts at 2, the index for high, and the tests below lower it: low or no choice gives 0,
  // medium gives 1, and any other text keeps 2. A new quality entry would therefore count as high
  // until it gets a test of its own.
  int32 ResolutionIndex = 2;
  if (!Quality.IsValid() || *Quality == LowQuality)
  {
    ResolutionIndex = 0;
  }
  else if (*Quality == MediumQuality)
  {
    ResolutionIndex = 1;
  }
  const TSharedPtr<FString> Kind = SelectedOption(*VideoKindComboBox);
  // Mode is 0 for ordinary video or no choice and 1 for VR video. The quality is passed on in both
  // cases: picking VR video, then high, then ordinary video again gives Mode 0 with
  // ResolutionIndex 2, because hiding the list does not reset it.
  const int32 Mode = !Kind.IsValid() || *Kind == OrdinaryVideo ? 0 : 1;

  if (HUDWidget && HUDWidget->ExportVideoWidget.IsValid())
  {
    // The bar gets its mode and resolution before it is made visible, so it does not appear with
    // the settings of an earlier recording.
    HUDWidget->ExportVideoWidget->Open(Mode, ResolutionIndex);
    HUDWidget->ExportVideoWidget->SetVisibility(EVisibility::Visible);
  }
  // Outside the test above, so OK closes the dialog even when there is no video bar to open.
  SetVisibility(EVisibility::Hidden);
  return FReply::Handled();
}

// SARSetting: the settings panel's tree and its open, browse, commit and confirm steps.
#include "SARSetting.h"

#include "DesktopPlatformModule.h"
#include "GlobalStyleSet.h"
#include "HAL/FileManager.h"
#include "Misc/Paths.h"
#include "SARTextComboBox.h"
#include "SDialogWidget.h"
#include "SHUDWidget.h"
#include "VRPlayerController.h"
#include "VRSettings.h"
#include "Widgets/Input/SEditableTextBox.h"

namespace
{
/** The screenshot sizes, in the order of the size options. */
const FIntPoint GScreenshotSizes[] = {FIntPoint(1920, 1080), FIntPoint(2500, 1406), FIntPoint(3500, 1968),
                                      FIntPoint(5000, 2812), FIntPoint(6000, 3374)};
}  // namespace

// Defined here, where the header's forward-declared widget types are complete.
SARSetting::~SARSetting() = default;

// Fills both option lists, then builds the tree. Each combo box is given the address of its option
// array, so the arrays must stay members that live as long as the panel. No current setting is
// shown until Open selects it.
void SARSetting::Construct(const FArguments& InArgs)
{
  HUDWidget = InArgs._HUDWidget;
  // The labels pair with GScreenshotSizes by index: Open and OnOkClicked turn one into the other
  // by position. Adding, removing or moving a size means changing both lists alike, or the loop in
  // Open reads past the table or a label stores another size.
  for (const TCHAR* Option : {TEXT("1920 x 1080"), TEXT("2500 x 1406"), TEXT("3500 x 1968"), TEXT("5000 x 2812"),
                              TEXT("6000 x 3374")})
  {
    ScreenshotSizeOptions.Add(MakeShareable(new FString(Option)));
  }
  // Plain whole numbers without a unit, because Open compares them as text with the stored value
  // printed through %d.
  for (const TCHAR* Option : {TEXT("100"), TEXT("150"), TEXT("200"), TEXT("250"), TEXT("300")})
  {
    QualityOptions.Add(MakeShareable(new FString(Option)));
  }
  // The images and buttons below keep pointers into this style, so it has to outlive the panel.
  const FGlobalStyle& Style = GetGlobalStyle();
  // The backdrop image fills the whole overlay, while the panel is centred on it. Inside the panel
  // each slot is pinned to a corner and placed by padding alone: labels start 70 from the left and
  // their controls 180, with the three value rows at heights 180, 220 and 260. Moving a row means
  // changing the padding of both its slots.
  ChildSlot
  [
    SNew(SOverlay)
    + SOverlay::Slot()
    [
      SNew(SImage).Image(&Style.SettingBackgroundColor)
    ]
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)
    [
      SNew(SOverlay)
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left)
      [
        SNew(SImage).Image(&Style.SettingBackground)
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(70.0f, 95.0f, 20.0f, 0.0f))
      [
        SNew(STextBlock).Text(FText::FromString(TEXT("拍照保存路径"))).TextStyle(&Style.SettingChangePathTipText)
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(70.0f, 120.0f, 20.0f, 0.0f))
      [
        SNew(SOverlay)
        + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left)
        [
          SNew(SBorder).BorderImage(&Style.SettingPathBoxStyle)
          [
            SNew(SBox).WidthOverride(300.0f).HeightOverride(19.0f)
            [
              SAssignNew(FolderTextBlock, STextBlock)
                  .Text(FText::FromString(FPaths::ScreenShotDir()))
                  .TextStyle(&Style.SettingChangePathTipText)
            ]
          ]
        ]
        + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(300.0f, 0.0f, 0.0f, 0.0f))
        [
          SNew(SButton)
              .Text(FText::FromString(TEXT("更改目录")))
              .ButtonStyle(&Style.SettingChangePath)
              .TextStyle(&Style.SettingSaveText)
              .OnClicked(this, &SARSetting::OnBrowseFolderClicked)
        ]
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(70.0f, 180.0f, 20.0f, 0.0f))
      [
        SNew(STextBlock).Text(FText::FromString(TEXT("拍照分辨率："))).TextStyle(&Style.SettingResolutionText)
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(180.0f, 180.0f, 20.0f, 0.0f))
      [
        SNew(SBox).WidthOverride(262.0f)
        [
          SAssignNew(SizeComboBox, SARTextComboBox)
              .ComboBoxStyle(&Style.SettingComboBoxStyle)
              .Font(Style.SettingComboBoxFontStyle)
              .OptionsSource(&ScreenshotSizeOptions)
        ]
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(70.0f, 220.0f, 20.0f, 0.0f))
      [
        SNew(STextBlock).Text(FText::FromString(TEXT("画面清晰度："))).TextStyle(&Style.SettingResolutionText)
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(180.0f, 220.0f, 20.0f, 0.0f))
      [
        SNew(SBox).WidthOverride(262.0f)
        [
          SAssignNew(QualityComboBox, SARTextComboBox)
              .ComboBoxStyle(&Style.SettingComboBoxStyle)
              .Font(Style.SettingComboBoxFontStyle)
              .OptionsSource(&QualityOptions)
        ]
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(70.0f, 260.0f, 20.0f, 0.0f))
      [
        SNew(STextBlock).Text(FText::FromString(TEXT("光照AO值："))).TextStyle(&Style.SettingResolutionText)
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Left).Padding(FMargin(180.0f, 260.0f, 20.0f, 0.0f))
      [
        SAssignNew(AOValueTextBox, SEditableTextBox)
            .Style(&Style.EditorInfoSetTextStyle)
            .MinDesiredWidth(246.0f)
            .Text(this, &SARSetting::HandleGetAOValueText)
            .OnTextCommitted(this, &SARSetting::OnAOValueCommitted)
      ]
      + SOverlay::Slot().VAlign(VAlign_Bottom).HAlign(HAlign_Left).Padding(FMargin(180.0f, 0.0f, 0.0f, 46.0f))
      [
        SNew(SButton)
            .Text(FText::FromString(TEXT("确认保存")))
            .ButtonStyle(&Style.SettingSave)
            .TextStyle(&Style.SettingSaveText)
            .OnClicked(this, &SARSetting::OnOkClicked)
      ]
      + SOverlay::Slot().VAlign(VAlign_Bottom).HAlign(HAlign_Right).Padding(FMargin(0.0f, 0.0f, 88.0f, 46.0f))
      [
        SNew(SButton)
            .Text(FText::FromString(TEXT("取消")))
            .ButtonStyle(&Style.SettingCancel)
            .TextStyle(&Style.SettingCancelText)
            .OnClicked(this, &SARSetting::OnCancelClicked)
      ]
      + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right).Padding(FMargin(0.0f, 21.0f, 27.0f, 0.0f))
      [
        SNew(SButton).ButtonStyle(&Style.DialogButtonClose).OnClicked(this, &SARSetting::OnCancelClicked)
      ]
    ]
  ];
}

// Overwrites what an earlier, cancelled visit left in the folder and AO controls. The combo boxes
// change only when the stored value matches an option; otherwise they keep their earlier
// selection.
void SARSetting::Open()
{
  SetVisibility(EVisibility::Visible);
  // Runs before the getters below, so that the controls show the values just loaded.
  LoadSettings();
  FolderTextBlock->SetText(FText::FromString(FPaths::ScreenShotDir()));
  const FIntPoint Size = GetScreenshotSize();
  for (int32 Index = 0; Index < ScreenshotSizeOptions.Num(); ++Index)
  {
    // The table's widths are all different, so the first equal width settles the search. A stored
    // 2500 x 1406 selects index 1; a stored 2500 x 1400 stops at index 1 too, but selects nothing.
    if (GScreenshotSizes[Index].X == Size.X)
    {
      if (GScreenshotSizes[Index].Y == Size.Y)
      {
        // Passes the array's own pointer, not a new string with the same text, since OnOkClicked
        // finds the selection by pointer.
        SizeComboBox->SetSelectedItem(ScreenshotSizeOptions[Index]);
      }
      break;
    }
  }
  const FString Quality = FString::Printf(TEXT("%d"), GetRenderingValue());
  for (const TSharedPtr<FString>& Option : QualityOptions)
  {
    // Compares the texts, not the pointers: a stored 150 becomes "150" and selects the second
    // option, while 120 matches none.
    if (*Option == Quality)
    {
      QualityComboBox->SetSelectedItem(Option);
      break;
    }
  }
  // The member is set along with the box because OnOkClicked reads AOValueText and never the box
  // itself.
  AOValueText = FString::Printf(TEXT("%d"), GetLightAOValue());
  AOValueTextBox->SetText(FText::FromString(AOValueText));
}

// Tries the directory first and changes the two path settings only after that succeeds, so a
// failure leaves both as they were.
bool SARSetting::ApplyScreenshotFolder(const FString& Folder) const
{
  // A folder that cannot be made would swallow every later screenshot and panorama: keep the
  // old one and say so.
  if (!IFileManager::Get().MakeDirectory(*Folder, true))
  {
    // The notice needs the HUD and its dialog; without them the failure is reported by the return
    // value alone.
    if (HUDWidget && HUDWidget->DialogWidget.IsValid())
    {
      HUDWidget->DialogWidget->ShowContentFor(
          SNew(STextBlock).Text(FText::FromString(TEXT("无法创建截图文件夹"))).TextStyle(&GetGlobalStyle().DialogText),
          2.0f);
    }
    return false;
  }
  // Both places are updated: the first call hands the path to the settings, the second makes the
  // engine's screenshot directory follow at once, which is also where Open reads the folder it
  // shows.
  SetScreenshotPath(Folder);
  FPaths::SetScreenShotDir(Folder);
  return true;
}

// Hides the panel, then applies folder, size and quality with AO value in turn. The steps are
// independent: a folder that cannot be made does not stop the size or quality from being stored.
FReply SARSetting::OnOkClicked()
{
  SetVisibility(EVisibility::Hidden);
  AVRPlayerController* Controller = HUDWidget ? HUDWidget->OwnerController.Get() : nullptr;
  // Without a controller nothing is stored, not even the folder, though the panel is already
  // hidden.
  if (!Controller)
  {
    return FReply::Handled();
  }
  ApplyScreenshotFolder(FolderTextBlock->GetText().ToString());
  const TSharedPtr<FString> Size = SizeComboBox->GetComboBox()->GetSelectedItem();
  // Find compares shared pointers, so it succeeds only for an entry of this very array. With no
  // selection the index is INDEX_NONE and the stored size stays; the third option gives index 2
  // and stores 3500 by 1968.
  const int32 SizeIndex = Size.IsValid() ? ScreenshotSizeOptions.Find(Size) : INDEX_NONE;
  if (SizeIndex != INDEX_NONE)
  {
    SetScreenshotSize(GScreenshotSizes[SizeIndex].X, GScreenshotSizes[SizeIndex].Y);
  }
  const TSharedPtr<FString> Quality = QualityComboBox->GetComboBox()->GetSelectedItem();
  // Quality and AO value go together: both are applied to the running scene through the controller
  // and then stored in one call. With no quality selected, neither is touched.
  if (Quality.IsValid() && !Quality->IsEmpty())
  {
    Controller->ApplyScreenPercentage(*Quality);
    Controller->ApplyLightAOValue(AOValueText);
    SetRenderingAndLightAOValues(*Quality, AOValueText);
  }
  return FReply::Handled();
}

// Nothing has to be undone, because the controls' values reach the settings only in OnOkClicked.
FReply SARSetting::OnCancelClicked()
{
  SetVisibility(EVisibility::Hidden);
  return FReply::Handled();
}

// Changes only the text shown; the folder is created and stored when OnOkClicked reads that text
// back.
FReply SARSetting::OnBrowseFolderClicked()
{
  FString Folder;
  IDesktopPlatform* DesktopPlatform = FDesktopPlatformModule::Get();
  // A missing desktop platform, a cancelled dialog and an empty result all leave the shown folder
  // as it was.
  if (DesktopPlatform && DesktopPlatform->OpenDirectoryDialog(nullptr, FString(), FString(), Folder) && !Folder.IsEmpty())
  {
    FolderTextBlock->SetText(FText::FromString(Folder));
  }
  return FReply::Handled();
}

FText SARSetting::HandleGetAOValueText() const
{
  return FText::FromString(AOValueText);
}

// Takes over the typed text as it is, with no check that it is a number.
void SARSetting::OnAOValueCommitted(const FText& Text, ETextCommit::Type CommitType)
{
  const FString Value = Text.ToString();
  // Enter and a deliberate move of the focus count as input, so clicking the confirm button stores
  // the text just typed before OnOkClicked uses it. Other commit types and an empty text keep the
  // previous value.
  if (!Value.IsEmpty() && (CommitType == ETextCommit::OnEnter || CommitType == ETextCommit::OnUserMovedFocus))
  {
    AOValueText = Value;
  }
}

// Slate bubbles a click up from the widget under the pointer until one handles it. The backdrop
// image does not, so its clicks end here; the buttons handle their own first.
FReply SARSetting::OnMouseButtonDown(const FGeometry&, const FPointerEvent&)
{
  return FReply::Handled();
}

FReply SARSetting::OnMouseButtonUp(const FGeometry&, const FPointerEvent&)
{
  return FReply::Handled();
}

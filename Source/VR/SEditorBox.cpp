/*
 * Runs an editing session over the level's materials, hour and weather, which ends in a save or in
 * giving the old values back. OpenWithNotice shows a timed notice whose callback is OpenEditor,
 * and that loads the scene's values and remembers the level's. SelectMaterialRecord sets
 * SelectedRecordIndex, the shared state that tile clicks, parameter changes and the saved-material
 * button act on. OnSaveConfirmed starts a save, ShowSaveResult takes its outcome, and CloseEditor
 * ends the session, so everything that must be undone or let go on closing belongs there.
 */
#include "SEditorBox.h"

#include "ARMaterialManager.h"

#include "GameStatics.h"
#include "GlobalStyleSet.h"
#include "MaterialRecord.h"
#include "NewVRCharacter.h"
#include "SARMaterialBoxWidget.h"
#include "SARTextComboBox.h"
#include "SARToolTipButton.h"
#include "SDialogWidget.h"
#include "SHUDWidget.h"
#include "SMaterialParametersWidget.h"
#include "SScenesWidget.h"
#include "SVRScreenOption.h"
#include "VRPlayerController.h"
#include "Widgets/Images/SThrobber.h"

namespace
{
constexpr float OpeningNoticeSeconds = 1.0f;
constexpr float SaveOkSeconds = 1.5f;
constexpr float SaveErrorSeconds = 1.0f;

/** One material column: its title, and a 64 by 64 picture button with the shown name under it. */
TSharedRef<SWidget> MakeMaterialColumn(const FString& Title, const FTextBlockStyle& TitleStyle, const FTextBlockStyle& NameStyle,
                                       TSharedPtr<SImage>& Image, TSharedPtr<STextBlock>& Name, FOnClicked OnClicked)
{
  // Image and Name are output parameters: the caller passes its own members, so the picture and
  // name can later be changed in place without rebuilding the column. An unbound OnClicked, as the
  // target column passes, makes a button that does nothing.
  const FGlobalStyle& Style = GetGlobalStyle();
  return SNew(SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(0, 15, 0, 0))
    [
      SNew(STextBlock).Text(FText::FromString(Title)).TextStyle(&TitleStyle)
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(80, 0, 0, 0))
    [
      SNew(SButton).ButtonStyle(&Style.EditorMaterialListItemStyle).OnClicked(OnClicked)
      [
        SNew(SOverlay)
        + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)
        [
          SNew(SBox).WidthOverride(64.0f).HeightOverride(64.0f)
          [
            SAssignNew(Image, SImage).Image(&Style.EditorDefaultMaterialImageStyle)
          ]
        ]
        + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top).Padding(FMargin(0, 65, 0, 2))
        [
          SAssignNew(Name, STextBlock).TextStyle(&NameStyle)
        ]
      ]
    ];
}
}  // namespace

void SEditorBox::Construct(const FArguments& InArgs)
{
  // Set before the child widgets are built, because the material parameter panel below is given
  // this pointer as an argument.
  HUDWidget = InArgs._HUDWidget;
  SelectedRecordIndex = -1;
  // The hour and weather have a value before anything sets them, so that a save or a close never
  // sends an undefined one.
  DayTime = 0;
  Weather = 0;
  const FGlobalStyle& Style = GetGlobalStyle();
  // The sections are slots of one overlay, each aligned to the top, and the top padding is the
  // section's vertical offset: 0, 48, 152, 499, 917 and 1030. A section that changes height
  // therefore does not push the later ones down; their offsets must be changed by hand. The scene
  // options and their cover share offset 917, and the cover comes second so that it is drawn on
  // top.
  ChildSlot
  [
    SNew(SBorder).BorderImage(&Style.EditorBoxBgStyle)
    [
      SNew(SOverlay)
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 0, 0, 0))
      [
        SNew(SBorder).BorderImage(&Style.EditorBoxStyle).Padding(FMargin(20, 13, 20, 13)).HAlign(HAlign_Center)
        [
          SNew(STextBlock).Text(FText::FromString(TEXT("材质/场景编辑器"))).TextStyle(&Style.EditorNameStyle)
        ]
      ]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 48, 0, 0))
      [
        SNew(SBorder).BorderImage(&Style.EditorBoxStyle)
        [
          SNew(SOverlay)
          + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(10, 5, 10, 5))
          [
            SNew(SOverlay)
            + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)
            [
              MakeMaterialColumn(TEXT("原始材质:"), Style.EditorCurrentMaterialTitleStyle, Style.EditorCurrentMaterialNameStyle,
                                 SavedMaterialImage, SavedMaterialText,
                                 FOnClicked::CreateSP(this, &SEditorBox::OnSavedMaterialClicked))
            ]
            + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top)
            [
              MakeMaterialColumn(TEXT("目标材质:"), Style.EditorTargetMaterialTitleStyle, Style.EditorTargetMaterialNameStyle,
                                 TargetMaterialImage, TargetMaterialText, FOnClicked())
            ]
          ]
        ]
      ]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 152, 0, 0))
      [
        SNew(SBorder).BorderImage(&Style.EditorBoxStyle)
        [
          SNew(SOverlay)
          + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(10, 5, 10, 0))
          [
            SNew(SOverlay)
            + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(0, 8, 0, 0))
            [
              SNew(STextBlock).Text(FText::FromString(TEXT("材质分类："))).TextStyle(&Style.EditorTargetMaterialTitleStyle)
            ]
            + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top)
            [
              SAssignNew(CategoryComboBoxHolder, SBox)
              [
                SAssignNew(CategoryComboBox, SARTextComboBox)
                  .ComboBoxStyle(&Style.EditorFilterComboBoxStyle)
                  .Font(Style.EditorFilterComboBoxFontStyle)
                  .OnSelectionChanged(this, &SEditorBox::OnCategorySelected)
              ]
            ]
          ]
          + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 50, 0, 0))
          [
            SNew(SOverlay)
            + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(10, 0, 10, 0))
            [
              SNew(SBox).HeightOverride(290.0f)
              [
                SNew(SScrollBox).Style(&Style.EditorScrollBoxStyle)
                + SScrollBox::Slot()
                [
                  SAssignNew(MaterialBox, SARMaterialBoxWidget)
                    .MaterialFolderStyle(&Style.EditorMaterialFolderStyle)
                    .DefaultImageStyle(&Style.EditorDefaultMaterialImageStyle)
                    .ListItemStyle(&Style.EditorMaterialListItemStyle)
                    .OnSelectItem(this, &SEditorBox::OnMaterialTileClicked)
                    .OnMouseEnterItem(this, &SEditorBox::OnMaterialTileHovered)
                    .OnMouseLeaveItem(this, &SEditorBox::OnMaterialTileUnhovered)
                ]
              ]
            ]
            + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Fill)
            [
              SAssignNew(LoadingBorder, SBorder).BorderImage(&Style.EditorLoadingBackground).Visibility(EVisibility::Hidden)
              [
                SNew(SBox).WidthOverride(50.0f).HeightOverride(50.0f).HAlign(HAlign_Center).VAlign(VAlign_Center)
                [
                  SNew(SCircularThrobber).NumPieces(16).Radius(10.0f)
                ]
              ]
            ]
          ]
        ]
      ]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 499, 0.5f, 0))
      [
        SAssignNew(MaterialParametersWidget, SMaterialParametersWidget)
            .HUDWidget(HUDWidget)
            .OnParameterChanged(this, &SEditorBox::OnMaterialParameterChanged)
      ]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 917, 0, 0))
      [
        SAssignNew(ScenesWidget, SScenesWidget)
            .OnSceneDayTimeChanged(this, &SEditorBox::SetDayTime)
            .OnSceneWeatherChanged(this, &SEditorBox::SetWeather)
      ]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 917, 0, 0))
      [
        SAssignNew(ScenesCoverImage, SImage).Image(&Style.ScenesHiddenStyle)
      ]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 1030, 0, 0))
      [
        SNew(SBorder).BorderImage(&Style.EditorBoxStyle).Padding(FMargin(10.0f))
        [
          SNew(SHorizontalBox)
          + SHorizontalBox::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top)
          [
            SNew(SButton).ButtonStyle(&Style.EditorSaveEdit).OnClicked(this, &SEditorBox::OnSaveConfirmed, 0)
          ]
          + SHorizontalBox::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top)
          [
            SNew(SButton).ButtonStyle(&Style.EditorCancelSave).OnClicked(this, &SEditorBox::OnCloseClicked)
          ]
        ]
      ]
    ]
  ];

  // These pictures and the confirmation are not part of the panel's own tree. They are built once,
  // kept by the members, and handed to the HUD's dialog when needed. The confirmation's save
  // button passes payload 1, while the one in the panel passes 0.
  SAssignNew(LoadingNoticeImage, SImage).Image(&Style.EditorLoadingImg);
  SAssignNew(SaveConfirmContent, SBox)
  [
    SNew(SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)
    [
      SNew(SImage).Image(&Style.EditorSaveDialogBgImg)
    ]
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center).Padding(FMargin(0, 35, 100, 0))
    [
      SNew(SButton).ButtonStyle(&Style.EditorSaveDialogSaveNow).OnClicked(this, &SEditorBox::OnSaveConfirmed, 1)
    ]
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center).Padding(FMargin(100, 35, 0, 0))
    [
      SNew(SButton).ButtonStyle(&Style.EditorSaveDialogBack).OnClicked(this, &SEditorBox::OnSaveDialogBackClicked)
    ]
  ];
  SAssignNew(SavingImage, SImage).Image(&Style.EditorSaveing);
  SAssignNew(SaveOkImage, SImage).Image(&Style.EditorSaveOk);
  SAssignNew(SaveErrorImage, SImage).Image(&Style.EditorSaveError);
}

FReply SEditorBox::OnMouseButtonDown(const FGeometry&, const FPointerEvent&)
{
  // Handled ends the event here, so a click on a bare part of the panel does not bubble up to the
  // widgets that contain it.
  return FReply::Handled();
}

FReply SEditorBox::OnMouseButtonUp(const FGeometry&, const FPointerEvent&)
{
  return FReply::Handled();
}

void SEditorBox::ShowInDialog(const TSharedPtr<SImage>& Picture)
{
  // Shown without a timer, so the picture stays until another show replaces it or something hides
  // the dialog. ToSharedRef needs a valid pointer, which Construct provides for each of the
  // pictures.
  HUDWidget->DialogWidget->ShowContent(Picture.ToSharedRef());
}

void SEditorBox::OpenWithNotice()
{
  // CreateSP keeps only a weak reference to the editor, so if the panel is gone when the notice
  // closes, nothing is called.
  const FSimpleDelegate Open = FSimpleDelegate::CreateSP(this, &SEditorBox::OpenEditor);
  HUDWidget->DialogWidget->ShowContentWithCallback(LoadingNoticeImage.ToSharedRef(), OpeningNoticeSeconds, Open);
  // Requested while the notice is still up, so that the list has the notice's time to arrive
  // before the editor appears.
  UARMaterialManager::RequestMaterialList(0, nullptr);
}

void SEditorBox::OpenEditor()
{
  SetVisibility(EVisibility::Visible);
  const FGlobalStyle& Style = GetGlobalStyle();
  // The selector made in Construct has no options source. This one points at the live category
  // options, and putting it into the holder releases the previous selector.
  SAssignNew(CategoryComboBox, SARTextComboBox)
    .ComboBoxStyle(&Style.EditorFilterComboBoxStyle)
    .Font(Style.EditorFilterComboBoxFontStyle)
    .OptionsSource(&GMaterialCategoryOptions)
    .OnSelectionChanged(this, &SEditorBox::OnCategorySelected);
  CategoryComboBoxHolder->SetContent(CategoryComboBox.ToSharedRef());

  // The scene's hour and weather are loaded whether or not the level can show them, so that what
  // a save sends is always the scene's, never a stale or undefined value.
  DayTime = GetSceneDayTime();
  Weather = GetSceneWeather();
  ScenesWidget->SetHour(DayTime);
  ScenesWidget->SetWeather(Weather);
  // The HUD pointer and its weak controller may both be empty. The level's values then stay unset,
  // which CloseEditor reads as nothing to give back, and the cover hides the scene options.
  AVRPlayerController* Controller = HUDWidget ? HUDWidget->OwnerController.Get() : nullptr;
  // What the level shows now is what a close gives back; a value the program never gave the
  // level is not known, and is never sent in its place.
  LevelDayTime = Controller ? Controller->GivenDayTime : TOptional<int32>();
  LevelWeather = Controller ? Controller->GivenWeather : TOptional<int32>();
  const bool bHasDayWeather = Controller && Controller->DayWeatherActor.IsValid();
  ScenesCoverImage->SetVisibility(bHasDayWeather ? EVisibility::Hidden : EVisibility::Visible);
}

void SEditorBox::CloseEditor(bool bRevertModified)
{
  // The caller decides whether materials are reverted: false when nothing is modified or a save
  // has just succeeded, true when the user leaves through the confirmation without saving.
  if (bRevertModified)
  {
    RevertModifiedMaterials();
  }
  // Only a known and different value is sent. If the level had hour 9 on opening and the user
  // picked 18, 9 differs from 18 and SetDayTime(9) puts it back. After a successful save with 18,
  // LevelDayTime is 18 too and nothing is sent.
  if (LevelDayTime.IsSet() && LevelDayTime.GetValue() != DayTime)
  {
    SetDayTime(LevelDayTime.GetValue());
  }
  if (LevelWeather.IsSet() && LevelWeather.GetValue() != Weather)
  {
    SetWeather(LevelWeather.GetValue());
  }
  // Must come before the panel is hidden at the end: ClearMaterialSelection does nothing unless
  // the panel is Visible, so in the other order the selection and its highlight would survive the
  // close.
  ClearMaterialSelection();
  if (HUDWidget && HUDWidget->ScreenOptionWidget.IsValid())
  {
    HUDWidget->ScreenOptionWidget->OpenEditorButton->SetVisibility(EVisibility::Visible);
    HUDWidget->ScreenOptionWidget->CloseEditorButton->SetVisibility(EVisibility::Hidden);
  }
  SetVisibility(EVisibility::Hidden);
}

FReply SEditorBox::OnCloseClicked()
{
  // Only modified materials lead to the question. A changed hour or weather does not; CloseEditor
  // gives the level's known values back without asking.
  if (!AnyMaterialModified())
  {
    CloseEditor(false);
  }
  else
  {
    HUDWidget->DialogWidget->ShowContent(SaveConfirmContent.ToSharedRef());
  }
  return FReply::Handled();
}

FReply SEditorBox::OnSaveConfirmed(int32 Payload)
{
  // Only the low byte counts: 0 from the panel's save button keeps the editor open and 1 from the
  // confirmation closes it, while 256 would also read as 0. It is written on every save, so an
  // earlier choice cannot carry over.
  bCloseAfterSave = (Payload & 0xFF) != 0;
  // Shown before the save starts, so that the result picture replaces this one whenever it comes.
  // In the other order, a result given during the call would be covered by the saving picture,
  // which has no timer to remove it.
  ShowInDialog(SavingImage);
  UARMaterialManager::SaveConfig();
  return FReply::Handled();
}

FReply SEditorBox::OnSaveDialogBackClicked()
{
  // The confirmation was shown without a timer, so it has to be hidden here; closing the editor
  // does not touch the dialog.
  HUDWidget->DialogWidget->Hide();
  CloseEditor(true);
  return FReply::Handled();
}

void SEditorBox::ShowSaveResult(bool bSaved)
{
  // A failed save leaves LevelDayTime and LevelWeather as they were, so a later close still gives
  // the old values back. No callback is passed either, so bCloseAfterSave is not acted on by this
  // show.
  if (!bSaved)
  {
    HUDWidget->DialogWidget->ShowContentFor(SaveErrorImage.ToSharedRef(), SaveErrorSeconds);
    return;
  }
  // The saved hour and weather are now the scene's: a later close keeps them.
  LevelDayTime = DayTime;
  LevelWeather = Weather;
  HUDWidget->DialogWidget->ShowContentWithCallback(SaveOkImage.ToSharedRef(), SaveOkSeconds,
                                                   FSimpleDelegate::CreateSP(this, &SEditorBox::OnSaveNoticeClosed));
}

void SEditorBox::OnSaveNoticeClosed()
{
  if (bCloseAfterSave)
  {
    // Passes false because the modified materials have just been saved; true would take them back
    // to their earlier state.
    CloseEditor(false);
  }
}

void SEditorBox::ShowLoadingOverlay()
{
  LoadingBorder->SetVisibility(EVisibility::Visible);
}

void SEditorBox::HideLoadingOverlay()
{
  LoadingBorder->SetVisibility(EVisibility::Hidden);
}

void SEditorBox::RebuildMaterialGrid()
{
  MaterialBox->RefreshItems();
}

void SEditorBox::SetDownloadProgress(bool bShow, int32 TileIndex, const FString& Text, const FString& MaterialName)
{
  MaterialBox->SetDownloadProgress(bShow, TileIndex, Text, MaterialName);
}

void SEditorBox::ShowTarget(int32 MaterialId, const FString& ShowName)
{
  // The request is given the image widget itself to work on, while the name is set directly, so
  // the text does not wait for the icon.
  UARMaterialManager::RequestMaterialIcons(TargetMaterialImage, MaterialId);
  TargetMaterialText->SetText(FText::FromString(ShowName));
}

void SEditorBox::ShowRecordTarget(int32 RecordIndex)
{
  const FMaterialRecord Record = GetMaterialRecord(RecordIndex);
  // An unmodified record has no target to show, so the column goes back to the default picture and
  // an empty name. This is also how a hover preview is undone when the pointer leaves a tile.
  if (Record.bModified)
  {
    ShowTarget(Record.MaterialId, Record.MaterialShowName);
    return;
  }
  TargetMaterialImage->SetImage(&GetGlobalStyle().EditorDefaultMaterialImageStyle);
  TargetMaterialText->SetText(FText::GetEmpty());
}

void SEditorBox::SelectMaterialRecord(int32 RecordIndex)
{
  if (RecordIndex < 0 || GetVisibility() != EVisibility::Visible)
  {
    return;
  }
  // Picking works as a toggle. Starting from -1, picking record 5 selects it, picking 5 again
  // returns to -1, and picking 7 while 5 is selected moves straight to 7 without a deselection in
  // between.
  if (RecordIndex == SelectedRecordIndex)
  {
    SetMaterial(nullptr);
    HighlightMaterial(-1);
    SelectedRecordIndex = -1;
    return;
  }
  SelectedRecordIndex = RecordIndex;
  const FMaterialRecord Record = GetMaterialRecord(RecordIndex);
  UARMaterialManager::RequestMaterialIcons(SavedMaterialImage, Record.SavedMaterialId);
  SavedMaterialText->SetText(FText::FromString(Record.SavedMaterialShowName));
  // The target column must be refreshed for each new record, or it would keep showing the material
  // of the record selected before.
  ShowRecordTarget(RecordIndex);
  SetMaterial(Record.MaterialInstance);
  HighlightMaterial(SelectedRecordIndex);
}

void SEditorBox::ClearMaterialSelection()
{
  if (SelectedRecordIndex >= 0 && GetVisibility() == EVisibility::Visible)
  {
    // The panel lets go of the instance with the selection, so that no later edit reaches an
    // unselected surface (or an instance the record has since released).
    SetMaterial(nullptr);
    HighlightMaterial(-1);
    SelectedRecordIndex = -1;
  }
}

FReply SEditorBox::OnSavedMaterialClicked()
{
  if (SelectedRecordIndex < 0)
  {
    return FReply::Handled();
  }
  RestoreMaterialRecord(SelectedRecordIndex);
  HighlightMaterial(SelectedRecordIndex);
  // Read after the restore, since Record is a copy: one taken earlier would still hold the
  // replaced material's id, name and instance, and the parameter panel would go on editing the
  // wrong one.
  const FMaterialRecord Record = GetMaterialRecord(SelectedRecordIndex);
  UARMaterialManager::RequestMaterialIcons(TargetMaterialImage, Record.MaterialId);
  SetMaterial(Record.MaterialInstance);
  // The column is filled directly from the record, whatever its modified flag says.
  // ShowRecordTarget would blank it for an unmodified record.
  TargetMaterialText->SetText(FText::FromString(Record.MaterialShowName));
  return FReply::Handled();
}

void SEditorBox::OnMaterialTileHovered(int32 TileIndex)
{
  const FMaterialListEntry Entry = GetMaterialListEntry(TileIndex);
  // Type 1 is a material tile and type 0 a category tile, as OnMaterialTileClicked treats them.
  // Only a material can be a target, so hovering a category leaves the column alone.
  if (Entry.Type == 1)
  {
    ShowTarget(Entry.MaterialId, Entry.MaterialShowName);
  }
}

void SEditorBox::OnMaterialTileUnhovered(int32 TileIndex)
{
  const FMaterialListEntry Entry = GetMaterialListEntry(TileIndex);
  // The selection is a bare index kept apart from the record array, so it is checked against the
  // current count before it is used.
  if (Entry.Type == 1 && SelectedRecordIndex >= 0 && SelectedRecordIndex < GMaterialRecords.Num())
  {
    ShowRecordTarget(SelectedRecordIndex);
  }
}

void SEditorBox::OnMaterialTileClicked(int32 TileIndex)
{
  const FMaterialListEntry Entry = GetMaterialListEntry(TileIndex);
  if (Entry.Type == 0)
  {
    // A new string, never one of the options, so that the selection always changes and asks for
    // the category by name; the request by id follows and, being the latest, fills the grid.
    CategoryComboBox->SetSelectedItem(MakeShared<FString>(Entry.MaterialShowName));
    UARMaterialManager::RequestMaterialList(Entry.MaterialId, nullptr);
    return;
  }
  // The order matters: the test for no selection comes first, so that GetMaterialRecord is not
  // asked for index -1. A click on the material the record already has is ignored; with id 12 on
  // the record, clicking tile 12 requests nothing.
  if (SelectedRecordIndex < 0 || Entry.MaterialId == GetMaterialRecord(SelectedRecordIndex).MaterialId)
  {
    return;
  }
  // The name becomes a content path: one that could reach outside the material folder is refused.
  if (!IsSafeMaterialName(Entry.MaterialName))
  {
    UE_LOG(Lumarelle_ARMaterialManager_Error, Warning, TEXT("Refused material name \"%s\""), *Entry.MaterialName);
    return;
  }
  UARMaterialManager::SelectMaterialForRecord(SelectedRecordIndex, Entry.MaterialName, Entry.MaterialShowName, Entry.MaterialId,
                                              TileIndex, this);
  // Uses the clicked entry rather than the record, so the column shows the choice without
  // depending on when the record itself is updated.
  ShowTarget(Entry.MaterialId, Entry.MaterialShowName);
}

void SEditorBox::OnCategorySelected(TSharedPtr<FString> Option, ESelectInfo::Type)
{
  // Id 0 leaves the choice to the option's name. A category tile does the opposite, passing its id
  // with a null option, and OpenWithNotice passes 0 and null for the top-level list.
  UARMaterialManager::RequestMaterialList(0, Option);
}

void SEditorBox::OnMaterialParameterChanged()
{
  if (SelectedRecordIndex >= 0 && SelectedRecordIndex < GMaterialRecords.Num())
  {
    // Written into the array itself, because GetMaterialRecord's result is held as a copy
    // elsewhere in this class and a flag set on a copy would be lost. ShowRecordTarget relies on
    // this flag.
    GMaterialRecords[SelectedRecordIndex].bModified = true;
  }
}

void SEditorBox::SetMaterial(UMaterialInstanceDynamic* Instance)
{
  MaterialParametersWidget->SetMaterial(Instance);
}

void SEditorBox::SetDayTime(int32 Hour)
{
  // Kept before the controller is looked up, so the choice still reaches a later save when there
  // is no controller to apply it. Both the scene options' change event and CloseEditor come
  // through here.
  DayTime = Hour;
  // A "ReadConfig" reply still on its way must not undo this choice.
  NoteSceneOptionsChanged();
  if (AVRPlayerController* Controller = HUDWidget ? HUDWidget->OwnerController.Get() : nullptr)
  {
    Controller->ApplyDayTime(Hour);
  }
}

void SEditorBox::SetWeather(int32 InWeather)
{
  // Follows the same steps as SetDayTime: keep the value, note the change so that a late reply
  // cannot undo it, then apply it if there is a controller.
  Weather = InWeather;
  NoteSceneOptionsChanged();
  if (AVRPlayerController* Controller = HUDWidget ? HUDWidget->OwnerController.Get() : nullptr)
  {
    Controller->ApplyWeather(InWeather);
  }
}

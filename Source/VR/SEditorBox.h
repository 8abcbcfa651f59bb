// SEditorBox: the material and scene editor panel. From top to bottom: a title, the saved and the
// target material of the picked surface, the category selector over the material grid, the
// material parameters, the day time and weather, and the save and cancel buttons. Its notices and
// the close confirmation show in the HUD's dialog.
#pragma once

#include "VR.h"

#include "Misc/Optional.h"
#include "SlateBasics.h"

class SARMaterialBoxWidget;
class SARTextComboBox;
class SHUDWidget;
class SMaterialParametersWidget;
class SScenesWidget;
class UMaterialInstanceDynamic;

class SEditorBox : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SEditorBox) : _HUDWidget(nullptr) {}
    /** The owning root overlay (not owned). */
    SLATE_ARGUMENT(SHUDWidget*, HUDWidget)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** Shows the opening notice for 1.0 s, then opens; asks for the top-level list at once. */
  void OpenWithNotice();
  /** Visible, with a new category selector over the live options and the scene's hour and weather. */
  void OpenEditor();
  /** Reverts the modified materials (bRevertModified), gives the level back its hour and weather,
   *  clears the selection, swaps the tool bar's editor buttons and hides. */
  void CloseEditor(bool bRevertModified);
  /** Closes at once without modified materials; otherwise asks in the dialog. */
  FReply OnCloseClicked();
  /** Saves; Payload 1 (from the confirmation) closes once the save succeeded. */
  FReply OnSaveConfirmed(int32 Payload);
  /** The confirmation's back button: closes and reverts every modified material. */
  FReply OnSaveDialogBackClicked();

  /** Selects the record of a picked surface and highlights it; the same record again deselects.
   *  Nothing for a negative index or while the panel is not Visible. */
  void SelectMaterialRecord(int32 RecordIndex);
  /** Clears the selection and every highlight while the panel is Visible and a record is selected. */
  void ClearMaterialSelection();
  /** The selected record takes its saved material again. */
  FReply OnSavedMaterialClicked();

  void OnMaterialTileHovered(int32 TileIndex);
  void OnMaterialTileUnhovered(int32 TileIndex);
  /** A category tile opens the category; a material tile gives the selected record its material. */
  void OnMaterialTileClicked(int32 TileIndex);
  /** Asks for the list of the chosen category (a null option asks without a name). */
  void OnCategorySelected(TSharedPtr<FString> Option, ESelectInfo::Type SelectInfo);

  /** The parameter panel reported a change: the selected record is modified. */
  void OnMaterialParameterChanged();
  /** Hands the instance (or null) to the parameter panel. */
  void SetMaterial(UMaterialInstanceDynamic* Instance);
  /** Keeps the hour (the weather) and passes it to the level's day-and-weather actor. */
  void SetDayTime(int32 Hour);
  void SetWeather(int32 InWeather);
  /** Rebuilds the material grid from the material list. */
  void RebuildMaterialGrid();

  /** The loading overlay over the material grid, shown while a list request runs. */
  void ShowLoadingOverlay();
  void HideLoadingOverlay();
  /** Shows (bShow) or hides Text on the grid tile at TileIndex whose material is MaterialName. */
  void SetDownloadProgress(bool bShow, int32 TileIndex, const FString& Text, const FString& MaterialName);
  /** The outcome of a save: the success picture for 1.5 s (then OnSaveNoticeClosed), or the error
   *  picture for 1.0 s with the editor left open. */
  void ShowSaveResult(bool bSaved);
  /** Closes without reverting when the save was asked for by the confirmation. */
  void OnSaveNoticeClosed();

  FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

  TSharedPtr<SImage> SavedMaterialImage;
  TSharedPtr<STextBlock> SavedMaterialText;
  TSharedPtr<SImage> TargetMaterialImage;
  TSharedPtr<STextBlock> TargetMaterialText;
  /** Replaced by a new one each time the editor opens. */
  TSharedPtr<SARTextComboBox> CategoryComboBox;
  TSharedPtr<SBox> CategoryComboBoxHolder;
  TSharedPtr<SARMaterialBoxWidget> MaterialBox;
  /** The loading overlay (Hidden when the box is built). */
  TSharedPtr<SBorder> LoadingBorder;
  TSharedPtr<SMaterialParametersWidget> MaterialParametersWidget;
  /** Index into GMaterialRecords of the picked surface; -1 for none. */
  int32 SelectedRecordIndex = -1;
  SHUDWidget* HUDWidget = nullptr;
  TSharedPtr<SImage> LoadingNoticeImage;
  TSharedPtr<SBox> SaveConfirmContent;
  TSharedPtr<SImage> SavingImage;
  TSharedPtr<SImage> SaveOkImage;
  TSharedPtr<SImage> SaveErrorImage;
  /** Close once the save succeeds; set by every save. */
  bool bCloseAfterSave = false;
  TSharedPtr<SScenesWidget> ScenesWidget;
  /** Over the scene options when the level has no day-and-weather actor. */
  TSharedPtr<SImage> ScenesCoverImage;
  /** The hour and weather last given to the level or loaded when the editor opened; what a save
   *  sends. */
  int32 DayTime = 0;
  int32 Weather = 0;
  /** The hour and weather the level had when the editor opened (unset when the program never gave
   *  it one); a confirmed save makes the saved ones these. A close gives them back. */
  TOptional<int32> LevelDayTime;
  TOptional<int32> LevelWeather;

private:
  /** The target column shows the selected record's material when it is modified, else nothing. */
  void ShowRecordTarget(int32 RecordIndex);
  void ShowTarget(int32 MaterialId, const FString& ShowName);
  void ShowInDialog(const TSharedPtr<SImage>& Picture);
};

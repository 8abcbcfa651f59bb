// SEditorBox: the material and scene editor panel. This part holds what picking a surface in the
// scene drives: which material record is selected, and its highlight.
#pragma once

#include "VR.h"

#include "SlateBasics.h"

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

  /** Selects the record of a picked surface and highlights it; the same record again deselects.
   *  Nothing for a negative index or while the panel is not Visible. */
  void SelectMaterialRecord(int32 RecordIndex);
  /** Clears the selection and every highlight while the panel is Visible and a record is selected. */
  void ClearMaterialSelection();

  /** The parameter panel reported a change: the selected record is modified. */
  void OnMaterialParameterChanged();
  /** Hands the instance (or null) to the parameter panel. */
  void SetMaterial(UMaterialInstanceDynamic* Instance);
  /** Keeps the hour (the weather) and passes it to the level's day-and-weather actor. */
  void SetDayTime(int32 Hour);
  void SetWeather(int32 InWeather);

  TSharedPtr<SMaterialParametersWidget> MaterialParametersWidget;
  TSharedPtr<SScenesWidget> ScenesWidget;
  /** The hour and weather last given to the level. */
  int32 DayTime = 0;
  int32 Weather = 0;

  /** The loading overlay over the material grid, shown while a list request runs. */
  void ShowLoadingOverlay();
  void HideLoadingOverlay();
  /** Shows (bShow) or hides Text on the grid tile at TileIndex whose material is MaterialName. */
  void SetDownloadProgress(bool bShow, int32 TileIndex, const FString& Text, const FString& MaterialName);

  /** The loading overlay (Hidden when the box is built). */
  TSharedPtr<SBorder> LoadingBorder;
  /** Index into GMaterialRecords of the picked surface; -1 for none. */
  int32 SelectedRecordIndex = -1;
  SHUDWidget* HUDWidget = nullptr;
};

// SEditorBox: the material and scene editor panel. This part holds what picking a surface in the
// scene drives: which material record is selected, and its highlight.
#pragma once

#include "VR.h"

#include "SlateBasics.h"

class SHUDWidget;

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

  /** The loading overlay over the material grid, shown while a list request runs. */
  void ShowLoadingOverlay();
  void HideLoadingOverlay();

  /** The day time and weather last chosen in the editor; a save sends them. 0 until chosen, so a
   *  save never sends an undefined hour. */
  int32 DayTime = 0;
  int32 Weather = 0;

  /** The loading overlay (Hidden when the box is built). */
  TSharedPtr<SBorder> LoadingBorder;
  /** Index into GMaterialRecords of the picked surface; -1 for none. */
  int32 SelectedRecordIndex = -1;
  SHUDWidget* HUDWidget = nullptr;
};

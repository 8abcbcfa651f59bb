#include "SEditorBox.h"

#include "GameStatics.h"
#include "NewVRCharacter.h"

void SEditorBox::Construct(const FArguments& InArgs)
{
  HUDWidget = InArgs._HUDWidget;
  SelectedRecordIndex = -1;
  ChildSlot
  [
    SAssignNew(LoadingBorder, SBorder).Visibility(EVisibility::Hidden)
  ];
}

void SEditorBox::ShowLoadingOverlay()
{
  LoadingBorder->SetVisibility(EVisibility::Visible);
}

void SEditorBox::HideLoadingOverlay()
{
  LoadingBorder->SetVisibility(EVisibility::Hidden);
}

void SEditorBox::SelectMaterialRecord(int32 RecordIndex)
{
  if (RecordIndex < 0 || GetVisibility() != EVisibility::Visible)
  {
    return;
  }
  if (RecordIndex == SelectedRecordIndex)
  {
    HighlightMaterial(-1);
    SelectedRecordIndex = -1;
    return;
  }
  SelectedRecordIndex = RecordIndex;
  HighlightMaterial(SelectedRecordIndex);
}

void SEditorBox::ClearMaterialSelection()
{
  if (SelectedRecordIndex >= 0 && GetVisibility() == EVisibility::Visible)
  {
    HighlightMaterial(-1);
    SelectedRecordIndex = -1;
  }
}

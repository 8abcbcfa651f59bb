#include "SEditorBox.h"

#include "ARMaterialManager.h"

#include "GameStatics.h"
#include "GlobalStyleSet.h"
#include "NewVRCharacter.h"
#include "SHUDWidget.h"
#include "SMaterialParametersWidget.h"
#include "SScenesWidget.h"
#include "VRPlayerController.h"

void SEditorBox::Construct(const FArguments& InArgs)
{
  HUDWidget = InArgs._HUDWidget;
  SelectedRecordIndex = -1;
  const FGlobalStyle& Style = GetGlobalStyle();
  ChildSlot
  [
    SNew(SBorder).BorderImage(&Style.EditorBoxBgStyle)
    [
      SNew(SOverlay)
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
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Fill)
      [
        SAssignNew(LoadingBorder, SBorder).Visibility(EVisibility::Hidden)
      ]
    ]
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

void SEditorBox::SetDownloadProgress(bool, int32, const FString&, const FString&)
{
}

void SEditorBox::SelectMaterialRecord(int32 RecordIndex)
{
  if (RecordIndex < 0 || GetVisibility() != EVisibility::Visible)
  {
    return;
  }
  if (RecordIndex == SelectedRecordIndex)
  {
    SetMaterial(nullptr);
    HighlightMaterial(-1);
    SelectedRecordIndex = -1;
    return;
  }
  SelectedRecordIndex = RecordIndex;
  SetMaterial(GetMaterialRecord(RecordIndex).MaterialInstance);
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

void SEditorBox::OnMaterialParameterChanged()
{
  if (SelectedRecordIndex >= 0 && SelectedRecordIndex < GMaterialRecords.Num())
  {
    GMaterialRecords[SelectedRecordIndex].bModified = true;
  }
}

void SEditorBox::SetMaterial(UMaterialInstanceDynamic* Instance)
{
  MaterialParametersWidget->SetMaterial(Instance);
}

void SEditorBox::SetDayTime(int32 Hour)
{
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
  Weather = InWeather;
  NoteSceneOptionsChanged();
  if (AVRPlayerController* Controller = HUDWidget ? HUDWidget->OwnerController.Get() : nullptr)
  {
    Controller->ApplyWeather(InWeather);
  }
}

// SHUDWidget: the root overlay; each panel takes its own slot of the overlay, in the order the
// overlay lists them.
#include "SHUDWidget.h"

#include "SDialogWidget.h"
#include "SEditorBox.h"
#include "SExportVideoSettingWidget.h"
#include "SExportVideoWidget.h"
#include "SParamAdjust.h"
#include "SSWaterMarkWidget.h"
#include "SScenesTagWidget.h"
#include "SSpeedWidget.h"
#include "Widgets/SOverlay.h"

void SHUDWidget::Construct(const FArguments& InArgs)
{
  PlayerController = InArgs._PlayerController;
  // Built topmost first; the overlay lists them bottom first.
  SAssignNew(SpeedWidget, SSpeedWidget).Visibility(EVisibility::Hidden);
  SAssignNew(DialogWidget, SDialogWidget).Visibility(EVisibility::Hidden);
  SAssignNew(ExportVideoSettingWidget, SExportVideoSettingWidget).HUDWidget(this).Visibility(EVisibility::Hidden);
  SAssignNew(WaterMarkWidget, SSWaterMarkWidget).Visibility(EVisibility::Hidden);
  SAssignNew(ScenesTagWidget, SScenesTagWidget).HUDWidget(this).Visibility(EVisibility::Hidden);
  SAssignNew(ParamAdjustWidget, SParamAdjust).HUDWidget(this).Visibility(EVisibility::Hidden);
  SAssignNew(EditorBox, SEditorBox).HUDWidget(this).Visibility(EVisibility::Hidden);
  SAssignNew(ExportVideoWidget, SExportVideoWidget).HUDWidget(this).Visibility(EVisibility::Hidden);
  ChildSlot
  [
    SAssignNew(Overlay, SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Fill)
    [
      ExportVideoWidget.ToSharedRef()
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)
    [
      EditorBox.ToSharedRef()
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(0, 100, 0, 0))
    [
      ParamAdjustWidget.ToSharedRef()
    ]
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)
    [
      ScenesTagWidget.ToSharedRef()
    ]
    + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Bottom).Padding(FMargin(0, 0, 0, 105))
    [
      WaterMarkWidget.ToSharedRef()
    ]
    + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Fill)
    [
      ExportVideoSettingWidget.ToSharedRef()
    ]
    + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Fill)
    [
      DialogWidget.ToSharedRef()
    ]
    + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Fill)
    [
      SpeedWidget.ToSharedRef()
    ]
  ];
}

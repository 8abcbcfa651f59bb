// SHUDWidget: the root overlay. The panels are built one statement each, topmost first (a panel's
// construction may read the members of those built before it), then placed bottom first.
#include "SHUDWidget.h"

#include "SARSetting.h"
#include "SDialogWidget.h"
#include "SEditorBox.h"
#include "SExportVideoSettingWidget.h"
#include "SExportVideoWidget.h"
#include "SHelpBox.h"
#include "SMusicWidget.h"
#include "SParamAdjust.h"
#include "SSImageFilter.h"
#include "SSWaterMarkWidget.h"
#include "SScenesTagWidget.h"
#include "SSpeedWidget.h"
#include "SVRScreenOption.h"
#include "VRPlayerController.h"
#include "VRSettings.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SOverlay.h"

SHUDWidget::~SHUDWidget() = default;

// Slate calls this once, while the widget is being made. It builds the panels first and slots them
// into the overlay after, so a panel's construction can use the controller and the earlier panels
// but not Overlay, which is still null then.
void SHUDWidget::Construct(const FArguments& InArgs)
{
  // The tool bar's construction already reaches the controller (it switches to full screen).
  OwnerController = InArgs._OwnerController;

  // Hidden keeps a panel's place in the layout but neither draws it nor lets it take clicks, so
  // the full-size panels stacked on top don't block those below until they are shown.
  SAssignNew(SpeedWidget, SSpeedWidget).Visibility(EVisibility::Hidden);
  SAssignNew(DialogWidget, SDialogWidget).Visibility(EVisibility::Hidden);
  SAssignNew(FilterPanelWidget, SSImageFilter).HUDWidget(this).Visibility(EVisibility::Hidden);
  SAssignNew(ExportVideoSettingWidget, SExportVideoSettingWidget).HUDWidget(this).Visibility(EVisibility::Hidden);
  SAssignNew(WaterMarkWidget, SSWaterMarkWidget).Visibility(EVisibility::Hidden);
  SAssignNew(ScenesTagWidget, SScenesTagWidget).HUDWidget(this).Visibility(EVisibility::Hidden);
  SAssignNew(SettingWidget, SARSetting).HUDWidget(this).Visibility(EVisibility::Hidden);
  SAssignNew(MusicWidget, SMusicWidget).HUDWidget(this);
  SAssignNew(ScreenOptionWidget, SVRScreenOption).HUDWidget(this);
  // The column has a fixed size because the music slot is placed by padding: 650 less 520 above
  // and 40 below leaves it 90 units of height.
  const TSharedRef<SWidget> ToolColumn = SNew(SBox).WidthOverride(300.0f).HeightOverride(650.0f)
  [
    SNew(SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top)
    [
      ScreenOptionWidget.ToSharedRef()
    ]
    + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(0.0f, 520.0f, 1.0f, 40.0f))
    [
      MusicWidget.ToSharedRef()
    ]
  ];
  SAssignNew(HelpBox, SHelpBox).HUDWidget(this);
  SAssignNew(ParamAdjustWidget, SParamAdjust).HUDWidget(this).Visibility(EVisibility::Hidden);
  SAssignNew(EditorBox, SEditorBox).HUDWidget(this).Visibility(EVisibility::Hidden);
  // Built last, so its construction finds all the other panel members already set.
  SAssignNew(ExportVideoWidget, SExportVideoWidget).HUDWidget(this).Visibility(EVisibility::Hidden);

  // This must come before the AddSlot calls, which go through the pointer assigned here.
  ChildSlot.HAlign(HAlign_Fill).VAlign(VAlign_Fill)[SAssignNew(Overlay, SOverlay)];
  Overlay->AddSlot().HAlign(HAlign_Fill).VAlign(VAlign_Fill)[ExportVideoWidget.ToSharedRef()];
  Overlay->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Top)[EditorBox.ToSharedRef()];
  Overlay->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(0.0f, 100.0f, 0.0f, 0.0f))[ParamAdjustWidget.ToSharedRef()];
  Overlay->AddSlot().HAlign(HAlign_Fill).VAlign(VAlign_Fill)[HelpBox.ToSharedRef()];
  // Centred vertically: in an overlay 1080 units high the column starts at (1080 - 650) / 2 = 215,
  // which puts the music slot at 735.
  Overlay->AddSlot().HAlign(HAlign_Right).VAlign(VAlign_Center)[ToolColumn];
  Overlay->AddSlot().HAlign(HAlign_Fill).VAlign(VAlign_Fill)[SettingWidget.ToSharedRef()];
  Overlay->AddSlot().HAlign(HAlign_Center).VAlign(VAlign_Center)[ScenesTagWidget.ToSharedRef()];
  Overlay->AddSlot().HAlign(HAlign_Right).VAlign(VAlign_Bottom).Padding(FMargin(0.0f, 0.0f, 0.0f, 105.0f))[WaterMarkWidget.ToSharedRef()];
  Overlay->AddSlot().HAlign(HAlign_Fill).VAlign(VAlign_Fill)[ExportVideoSettingWidget.ToSharedRef()];
  Overlay->AddSlot().HAlign(HAlign_Fill).VAlign(VAlign_Fill)[FilterPanelWidget.ToSharedRef()];
  Overlay->AddSlot().HAlign(HAlign_Fill).VAlign(VAlign_Fill)[DialogWidget.ToSharedRef()];
  Overlay->AddSlot().HAlign(HAlign_Fill).VAlign(VAlign_Fill)[SpeedWidget.ToSharedRef()];

  // The help shows on the first run only.
  if (GetHideHelp())
  {
    // The box is hidden, not removed, so its slot and member remain and a visibility change can
    // bring it back.
    HelpBox->SetVisibility(EVisibility::Hidden);
  }
  else
  {
    // Set as soon as the help is first shown, not when it is closed; the box already on screen
    // stays visible.
    SetHideHelp(true);
  }
}

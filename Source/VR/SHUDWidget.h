// SHUDWidget: the root overlay of the game's user interface, created and owned by the player
// controller. Every panel is built once here, into one SOverlay (later slots on top), and kept in a
// public member through which the other panels reach it.
#pragma once

#include "VR.h"

#include "UObject/WeakObjectPtr.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class AVRPlayerController;
class SARSetting;
class SDialogWidget;
class SEditorBox;
class SExportVideoSettingWidget;
class SExportVideoWidget;
class SHelpBox;
class SMusicWidget;
class SOverlay;
class SParamAdjust;
class SScenesTagWidget;
class SSImageFilter;
class SSpeedWidget;
class SSWaterMarkWidget;
class SVRScreenOption;

class SHUDWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SHUDWidget) {}
  /** The controller that creates the HUD. */
  SLATE_ARGUMENT(TWeakObjectPtr<AVRPlayerController>, OwnerController)
  SLATE_END_ARGS()

  ~SHUDWidget() override;

  void Construct(const FArguments& InArgs);

  // The panels, set once during construction; a panel whose kind the program does not build yet
  // stays empty, and the handlers that would reach it do nothing.
  TSharedPtr<SSWaterMarkWidget> WaterMarkWidget;
  TSharedPtr<SARSetting> SettingWidget;
  TSharedPtr<SVRScreenOption> ScreenOptionWidget;
  TSharedPtr<SEditorBox> EditorBox;
  TSharedPtr<SHelpBox> HelpBox;
  TSharedPtr<SDialogWidget> DialogWidget;
  TSharedPtr<SSpeedWidget> SpeedWidget;
  TSharedPtr<SMusicWidget> MusicWidget;
  TSharedPtr<SScenesTagWidget> ScenesTagWidget;
  TSharedPtr<SParamAdjust> ParamAdjustWidget;
  TSharedPtr<SExportVideoWidget> ExportVideoWidget;
  TSharedPtr<SExportVideoSettingWidget> ExportVideoSettingWidget;
  TSharedPtr<SSImageFilter> FilterPanelWidget;
  /** Copied from the argument before any panel is built. */
  TWeakObjectPtr<AVRPlayerController> OwnerController;

  /** The overlay the panels are slots of. */
  TSharedPtr<SOverlay> Overlay;
};

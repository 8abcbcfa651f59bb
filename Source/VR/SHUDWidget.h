// SHUDWidget: the root overlay of the game's user interface, created and owned by the player
// controller. The panels share its one SOverlay, later slots on top.
#pragma once

#include "VR.h"

#include "UObject/WeakObjectPtr.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class AVRPlayerController;
class SDialogWidget;
class SEditorBox;
class SExportVideoSettingWidget;
class SExportVideoWidget;
class SOverlay;
class SParamAdjust;
class SScenesTagWidget;
class SSpeedWidget;
class SSWaterMarkWidget;

class SHUDWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SHUDWidget) {}
  SLATE_ARGUMENT(TWeakObjectPtr<AVRPlayerController>, PlayerController)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  TWeakObjectPtr<AVRPlayerController> PlayerController;
  /** The watermark (bottom right, created Hidden). */
  TSharedPtr<SSWaterMarkWidget> WaterMarkWidget;
  /** The dialog overlay the panels put their dialog contents into (created Hidden). */
  TSharedPtr<SDialogWidget> DialogWidget;
  /** The video bar (created Hidden; the export settings open it). */
  TSharedPtr<SExportVideoWidget> ExportVideoWidget;
  /** The video export settings panel (created Hidden; the tool bar opens it). */
  TSharedPtr<SExportVideoSettingWidget> ExportVideoSettingWidget;
  /** The overlay the panels are slots of. */
  TSharedPtr<SOverlay> Overlay;
  /** The material and scene editor (top left, created Hidden). */
  TSharedPtr<SEditorBox> EditorBox;
  /** The scene parameter panel (top left below the title, created Hidden). */
  TSharedPtr<SParamAdjust> ParamAdjustWidget;
  /** The walking-speed indicator over the whole overlay, topmost (created Hidden). */
  TSharedPtr<SSpeedWidget> SpeedWidget;
  /** The snapshot panel (centred, created Hidden). */
  TSharedPtr<SScenesTagWidget> ScenesTagWidget;
};

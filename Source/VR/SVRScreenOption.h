// SVRScreenOption: the main tool bar, a column of image buttons at the right edge of the screen,
// each with a tip picture beside it while hovered. The buttons open the other panels of the HUD,
// call the level's Blueprint functions, switch between window and full screen, and it builds the
// panorama panel that the HUD's dialog overlay shows.
#pragma once

#include "VR.h"

#include "SlateBasics.h"

class SARToolTipButton;
class SHUDWidget;
class SWebBrowser;

class SVRScreenOption : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SVRScreenOption) : _HUDWidget(nullptr) {}
    /** The owning root overlay (not owned). */
    SLATE_ARGUMENT(SHUDWidget*, HUDWidget)
  SLATE_END_ARGS()

  ~SVRScreenOption() override;

  /** Builds the tips, the buttons, the column and the panorama panel, then enters full screen. */
  void Construct(const FArguments& InArgs);

  FReply OnSetParamClicked();
  FReply OnEditorButtonClicked();
  FReply OnCloseEditorClicked();
  FReply OnMoveClicked();
  FReply OnFlyClicked();
  FReply OnRecoveryClicked();
  FReply OnScreenshotClicked();
  FReply OnExportVideoClicked();
  FReply OnScenesTagClicked();
  FReply OnPanoramaClicked();
  FReply OnHelpClicked();
  FReply OnFullScreenClicked();
  FReply OnWindowModeClicked();
  FReply OnSettingClicked();
  FReply OnJinTouClicked();
  FReply OnTongDaoClicked();
  FReply OnPanoramaDetailClicked();
  FReply OnPanoramaPanelCloseClicked();
  /** The light rig's switch; nothing binds it. */
  FReply OnLightSwitchClicked(int32 Mode);

  /** The panorama page is ready: the panel shows its page picture, browser, notice and close. */
  void ShowPanoramaPage();
  /** Full screen (true): the largest display mode and the window at the desktop's corner; a
   *  window (false): the game user settings' size, windowed. Swaps the two buttons. */
  void SetFullScreen(bool bFullScreen);
  /** Hides the HUD's help overlay. */
  FReply HideHelpBox();

  TSharedPtr<SButton> BackgroundButton;
  TSharedPtr<SARToolTipButton> WindowButton;
  TSharedPtr<SARToolTipButton> FullScreenButton;
  TSharedPtr<SARToolTipButton> ScreenshotButton;
  TSharedPtr<SARToolTipButton> ExportVideoButton;
  TSharedPtr<SARToolTipButton> PanoramaButton;
  TSharedPtr<SARToolTipButton> ScenesTagButton;
  TSharedPtr<SARToolTipButton> SetParamButton;
  TSharedPtr<SARToolTipButton> MoveButton;
  TSharedPtr<SARToolTipButton> FlyButton;
  TSharedPtr<SARToolTipButton> OpenEditorButton;
  TSharedPtr<SARToolTipButton> CloseEditorButton;
  TSharedPtr<SARToolTipButton> JinTouButton;
  TSharedPtr<SARToolTipButton> TongDaoButton;

  // The tip pictures, one per tip brush.
  TSharedPtr<SImage> OpenOrCloseEditorTip;
  TSharedPtr<SImage> MoveModelTip;
  TSharedPtr<SImage> RecoveryTip;
  TSharedPtr<SImage> ScreenshotTip;
  TSharedPtr<SImage> ExportVideoTip;
  TSharedPtr<SImage> PanoramaTip;
  TSharedPtr<SImage> ScenesTagTip;
  TSharedPtr<SImage> SetParamTip;
  TSharedPtr<SImage> HelpTip;
  TSharedPtr<SImage> ShowModelTip;
  TSharedPtr<SImage> SettingTip;
  TSharedPtr<SImage> JinTouTip;
  TSharedPtr<SImage> TongDaoTip;

  TSharedPtr<SBox> PanoramaPanel;
  TSharedPtr<SBox> PanoramaSavedNotice;
  TSharedPtr<SWebBrowser> PanoramaBrowser;
  TSharedPtr<SImage> PanoramaPanelImage;
  TSharedPtr<SButton> PanoramaCloseButton;

  SHUDWidget* HUDWidget = nullptr;
  /** The picture of the panorama being taken; empty until the first. */
  FString PanoramaFilePath;

  /** The column's row k top: 80 + s/2 + k s with s = 400/11, in single precision. */
  static float RowTop(int32 Row);

private:
  /** Calls a parameterless Blueprint function on the first actor of the world offering it. */
  void CallFirstActorFunction(const TCHAR* FunctionName) const;
};

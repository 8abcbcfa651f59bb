// SVRScreenOption: the main tool bar, a column of image buttons at the right edge of the screen,
// each with a tip picture beside it while hovered. The buttons open the other panels of the HUD,
// call the level's Blueprint functions, switch between window and full screen, and it builds the
// panorama panel that the HUD's dialog overlay shows.
#pragma once

#include "VR.h"

#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "SlateBasics.h"

class SARToolTipButton;
class SHUDWidget;
class SWebBrowser;
class STextBlock;
class FActiveTimerHandle;
class IImageWrapper;

/** The panorama page's viewer id: the text between the key's first and second "|" (to the end
 *  without a second "|", the whole key without any "|"). */
FString PanoramaPidFromKey(const FString& Key);
/** Scheme, host and port of the web-service address "url" of webdata/param.json, without a
 *  trailing "/"; empty when the address has no scheme and host. */
FString WebSiteAddress();
/** WebSiteAddress + Path + "?pid=" + Pid + "&aid=" + Aid, both values percent-encoded. */
FString PanoramaPageUrl(const TCHAR* Path, const FString& Pid, int32 Aid);
/** The file the next numbered high-resolution screenshot will get in the screenshot folder; false
 *  when no number is free. The screenshot counter is not changed. */
bool PredictPanoramaFile(FString& OutPath);

/** The viewer id of the last panorama page shown; empty until the first. */
extern FString GPanoramaPid;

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

  /** The panel's failure text, shown beside the waiting picture when a panorama fails. */
  TSharedPtr<STextBlock> PanoramaFailedNotice;

  /** A panorama that has not produced its page by then (seconds from the click) has failed. */
  static constexpr double PanoramaTimeoutSeconds = 60.0;
  /** How long a picture that exists but cannot be read or decoded is retried. */
  static constexpr double PanoramaUnreadableSeconds = 10.0;

  /** True from the click until the page shows, the chain fails or the panel closes. */
  bool IsPanoramaRunning() const { return bPanoramaRunning; }

  /** The column's row k top: 80 + s/2 + k s with s = 400/11, in single precision. */
  static float RowTop(int32 Row);

protected:
  /** The encoder a panorama's picture is re-encoded with: the image wrappers' JPEG one (null when
   *  there is none). */
  virtual TSharedPtr<IImageWrapper> CreatePanoramaEncoder() const;

private:
  EActiveTimerReturnType OnPanoramaCaptured(double InCurrentTime, float InDeltaTime);
  EActiveTimerReturnType OnPanoramaPageTimer(double InCurrentTime, float InDeltaTime);
  /** The picture's upload and its filing, bound to the chain that started them. */
  void OnPanoramaImageUploaded(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded, int32 Chain);
  void OnPanoramaFiled(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded, int32 Chain);
  /** Ends the running chain: both timers unregistered, replies of that chain ignored. */
  void EndPanoramaChain();
  /** Ends the chain as a failure: the failure text beside the waiting picture, logged. */
  void FailPanorama(const TCHAR* Reason);
  /** Reads, decodes and re-encodes the picture and starts its upload; false when not readable yet,
   *  Failed set when the chain cannot go on. */
  bool ConvertAndUploadPanorama(bool& bOutFailed);

  TSharedPtr<FActiveTimerHandle> PanoramaCaptureTimer;
  TSharedPtr<FActiveTimerHandle> PanoramaPageTimer;
  bool bPanoramaRunning = false;
  bool bPanoramaFiled = false;
  /** Counts chains, so that a reply of an ended chain is recognised. */
  int32 PanoramaChain = 0;
  double PanoramaStartTime = -1.0;
  double PanoramaUnreadableSince = -1.0;

  /** Calls a parameterless Blueprint function on the first actor of the world offering it. */
  void CallFirstActorFunction(const TCHAR* FunctionName) const;
};

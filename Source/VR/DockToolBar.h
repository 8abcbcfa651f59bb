// SDockToolBar: a strip of controls along the bottom edge for the level's light rig (light up and
// down, style back and forward, the depth-of-field switch and, while it is on, the fuzzy-degree and
// focus-size buttons), each calling a Blueprint function by name. Nothing creates it yet.
#pragma once

#include "VR.h"

#include "SlateBasics.h"
#include "UObject/WeakObjectPtr.h"

class AActor;
class SARToolTipButton;

/** True while depth of field is off (the switch-on button shows); kept across tool bars. */
extern bool GDepthSwitch;

class SDockToolBar : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SDockToolBar) {}
    /** The player controller: its world holds the light rig, its shadow actor the light. */
    SLATE_ARGUMENT(TWeakObjectPtr<UObject>, OwnerObject)
  SLATE_END_ARGS()

  ~SDockToolBar() override;

  void Construct(const FArguments& InArgs);

  void OnLightButtonPressed(int32 Payload);
  void OnLightButtonReleased(int32 Payload);
  FReply OnStyleBackClicked();
  FReply OnStyleForwardClicked();
  FReply OnDepthSwitchOnClicked();
  FReply OnSwitchClicked(int32 Payload);
  /** Swaps the two depth buttons and the focus controls by the switch-on button's visibility. */
  void ToggleDepthSwitch();
  /** Hides (true) or shows (false) the four focus controls; returns bHide. */
  bool HideFocusControls(bool bHide);

  static bool GetDepthSwitch() { return GDepthSwitch; }
  /** Tests only: the program's start state of the flag. */
  static void ResetDepthSwitchForTesting() { GDepthSwitch = true; }

  TWeakObjectPtr<UObject> OwnerObject;
  /** The last "EDU_light_C" actor of the owner's world; weak, so a destroyed rig is never called. */
  TWeakObjectPtr<AActor> LightActor;
  TSharedPtr<SARToolTipButton> DepthSwitchOnButton;
  TSharedPtr<SARToolTipButton> StyleBackButton;
  TSharedPtr<SARToolTipButton> StyleForwardButton;
  TSharedPtr<SButton> DepthSwitchOffButton;
  TSharedPtr<SImage> FuzzyDegreeImage;
  TSharedPtr<SImage> FocusSizeImage;
  TSharedPtr<SHorizontalBox> FuzzyDegreeButtons;
  TSharedPtr<SHorizontalBox> FocusSizeButtons;
  /** The tips of the style-back, style-forward and switch-on buttons. */
  TSharedPtr<SImage> ToolTipImages[3];

private:
  void CallLightFunction(const TCHAR* FunctionName) const;
  void CallShadowFunction(const TCHAR* FunctionName) const;
  /** A button that shows only its style and reports press and release with a payload. */
  TSharedRef<SButton> MakePressButton(const FButtonStyle* Style, int32 Payload);
};

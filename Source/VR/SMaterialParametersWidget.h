// SMaterialParametersWidget: the editor box's panel for the picked surface's material: its base
// colour as hue, saturation and value (or a hex text) and five scalar parameters, each change set
// at once on the dynamic instance the editor box hands over. With the studio light rig in the level
// a third page drives the rig's Blueprint functions.
#pragma once

#include "VR.h"

#include "Math/Color.h"
#include "SlateBasics.h"
#include "Styling/SlateWidgetStyles.h"
#include "UObject/WeakObjectPtr.h"

class AActor;
class SHUDWidget;
class UMaterialInstanceDynamic;

class SMaterialParametersWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SMaterialParametersWidget) : _HUDWidget(nullptr) {}
    /** Fired when the user changes a parameter through a slider or a number box. */
    SLATE_EVENT(FSimpleDelegate, OnParameterChanged)
    /** The HUD that owns the panels; must be set. */
    SLATE_ARGUMENT(SHUDWidget*, HUDWidget)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** Takes the instance to edit and reads its parameters into the rows; null detaches. Writes
   *  nothing and fires nothing. */
  void SetMaterial(UMaterialInstanceDynamic* Instance);

  /** Label, number box, gradient bar and slider of row 0 to 7; the null widget for another row. */
  TSharedRef<SWidget> MakeParameterRow(FString Label, int32 Row);
  void OnSliderValueChanged(float Position, int32 Row);
  void OnSpinBoxValueChanged(float Value, int32 Row);
  /** The row's quantity over its scale (0 to 1 on the slider); 0 outside rows 0 to 7. */
  float GetSliderPosition(int32 Row) const;
  /** The row's quantity as the number box shows it; 0 outside rows 0 to 7. */
  float HandleGetSliderValue(int32 Row) const;
  FLinearColor GetGradientStartColor(int32 Row) const;
  FLinearColor GetGradientEndColor(int32 Row) const;

  /** The colour as six upper-case hex digits of its display-encoded red, green and blue. */
  FText GetHexColorText() const;
  /** A non-empty text committed by Enter or focus loss becomes the colour; nothing is written to
   *  the material and no event fires. */
  void OnHexColorCommitted(const FText& Text, ETextCommit::Type CommitType);

  FReply OnTabClicked(int32 Tab);
  int32 GetCurrentTabIndex() const { return CurrentTabIndex; }

  void OnLightButtonPressed(int32 Button);
  void OnLightButtonReleased(int32 Button);
  FReply OnBackgroundSwitchClicked();

  FSpinBoxStyle SpinBoxStyle;
  /** Hue in degrees, saturation, value and alpha of the base colour. */
  FLinearColor ColorHSV = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
  float BaseMapDValue = 0.0f;
  float BaseMapInValue = 0.0f;
  float NormalIntensityValue = 0.0f;
  /** 10.01 minus the material's UvScale. */
  float TextureSizeValue = 0.0f;
  float UvRotaValue = 0.0f;
  /** The instance being edited. Weak: a record may replace (and release) its instance while the
   *  panel still shows it, and a released instance is never written. */
  TWeakObjectPtr<UMaterialInstanceDynamic> MaterialInstance;
  /** 0 material properties, 1 colour, 2 light. */
  int32 CurrentTabIndex = 0;
  /** The bars under the tabs; the third stays empty without the light page. */
  TSharedPtr<SBorder> TabMarkers[3];
  /** Armed by SetMaterial: the next hue change sets the saturation to 1. */
  bool bSaturateOnHueChange = false;
  FSimpleDelegate OnParameterChanged;
  SHUDWidget* HUDWidget = nullptr;
  /** The light rig found at construction. Weak: the level may destroy it while the HUD lives. */
  TWeakObjectPtr<AActor> LightActor;
  bool bHasLightPage = false;

private:
  /** The light rig's function of that name, called without parameters when the rig still exists
   *  and offers it. */
  void CallLightFunction(const TCHAR* FunctionName) const;
  TSharedRef<SWidget> MakeTabRow(bool bMarkers);
};

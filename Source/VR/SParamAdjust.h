// SParamAdjust: the HUD panel "参数调节" with the sky, cloud and post-process values of the scene.
// Every change is stored, written into the "CfgParam" section of cli.ini and handed to the level's
// "C++Reference" function; the values are also saved to and read from the web service and a
// snapshot's parameter file.
#pragma once

#include "VR.h"

#include "Http.h"
#include "Math/Color.h"
#include "SceneReferenceParams.h"
#include "SlateBasics.h"
#include "Styling/SlateWidgetStyles.h"

class FJsonObject;
class SHUDWidget;

class SParamAdjust : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SParamAdjust) : _HUDWidget(nullptr) {}
  SLATE_ARGUMENT(SHUDWidget*, HUDWidget)
  SLATE_END_ARGS()

  /** Names the new panel in GParamAdjust. */
  SParamAdjust();
  /** Clears GParamAdjust. */
  ~SParamAdjust() override;

  void Construct(const FArguments& InArgs);

  /** One row (0 to 9): label, spin box, colour strip and slider; the null widget for another index. */
  TSharedRef<SWidget> MakeParamRow(const FString& Label, int32 Row);

  float GetSliderValue(int32 Row) const;
  float GetSpinValue(int32 Row) const;
  void OnSliderValueChanged(float NewPosition, int32 Row);
  void OnSpinValueChanged(float NewValue, int32 Row);

  /** Hands every value to the level's reference actor through "C++Reference". */
  void ApplySceneParams();
  /** Resets the sync buttons, posts "ReadData" and applies the values held now. */
  void RequestServerParams();

  /** A window with a colour picker over SkyPickerColor; no control of the panel opens it. */
  FReply OpenSkyColorPicker();
  void OnSkyColorCommitted(FLinearColor NewColor);

  /** Opens cli.ini, loads "DefParam" first when asked, writes every value into "CfgParam" and saves. */
  void SyncConfigFile(bool bLoadDefaults);
  /** Posts "ReadData" to the web service; nothing is sent without an address. */
  FReply PostReadData();
  /** Posts "SaveData" with every value; nothing is sent without an address. */
  FReply PostSaveData();
  /** The "ReadData" reply: with status 2 its values are loaded and applied, unless the panel's
   *  values changed after the request went out (ChangeCountAtSend). */
  static void OnReadDataResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bWasSuccessful,
                                 uint32 ChangeCountAtSend);
  /** The "SaveData" reply: status 1 shows "同步完成" in place of "同步保存". */
  static void OnSaveDataResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bWasSuccessful);

  /** Loads the values of a snapshot's parameter file and applies them; a file that cannot be read
   *  or is not a JSON object changes nothing. */
  void LoadParamsFromFile(FString Path);
  /** Writes the values into a snapshot's parameter file; false when the file could not be written. */
  bool SaveParamsToFile(FString Path);

  /** "恢复初始": loads the defaults of cli.ini. */
  FReply InitDefaultParams();
  FReply OnCloseClicked();
  FLinearColor GetGradientStartColor(int32 Row) const;
  FLinearColor GetGradientEndColor(int32 Row) const;
  FLinearColor GetSkyColor() const;

  /** The block "C++Reference" receives for the values held now. */
  FSceneReferenceParams MakeSceneReferenceParams() const;
  /** How many times the values were changed by a row, "恢复初始" or a parameter file. */
  uint32 GetChangeCount() const { return ChangeCount; }

  float ThinClouds = 0.0f;
  float CloudsLight = 0.0f;
  float Saturation = 0.0f;
  float Contrast = 0.0f;
  float Exposure = 0.0f;
  float Vignette = 0.0f;
  float HBAO = 0.0f;
  FSpinBoxStyle SpinBoxStyle;
  /** Hue in degrees, saturation, value and alpha of the sky colour. */
  FLinearColor SkyColorHSV = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
  SHUDWidget* HUDWidget = nullptr;
  TSharedPtr<SButton> SyncSaveButton;
  TSharedPtr<SButton> SyncDoneButton;
  TAttribute<FLinearColor> SkyPickerColor;
  TSharedPtr<STextBlock> SkyColorText;

private:
  /** Sets the eleven values from an object's numbers (a missing one as 0). */
  void ReadValues(const FJsonObject& Object);
  /** The eleven values as numbers, in the order every file and message lists them. */
  void WriteValues(FJsonObject& Object) const;
  FReply PostParamRequest(const FString& Action, bool bWithValues);

  uint32 ChangeCount = 0;
};

/** The one live panel, or null; set and cleared by the panel itself, on the game thread. */
extern SParamAdjust* GParamAdjust;

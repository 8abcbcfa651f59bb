// FGlobalStyle: the one style record of the game's user interface (images, button and text looks,
// control styles). Reflected, so that the style asset "GlobalStylesAsset" fills it by property name;
// the code sets no value of its own. The member names are the asset's property names, spelled as
// they stand.
#pragma once

#include "VR.h"

#include "Fonts/SlateFontInfo.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateTypes.h"
#include "Styling/SlateWidgetStyle.h"
#include "Styling/SlateWidgetStyles.h"

/** The 177 members in declaration order: X(Type, Name). */
#define VR_GLOBAL_STYLE_MEMBERS(X) \
  X(FSlateBrush, OptionOpenOrCloseEditorTip) \
  X(FSlateBrush, OptionMoveModelTip) \
  X(FSlateBrush, OptionRecoveryTip) \
  X(FSlateBrush, OptionScreenhotTip) \
  X(FSlateBrush, OptionScenesTagTip) \
  X(FSlateBrush, OptionScenesSetParamTip) \
  X(FSlateBrush, OptionHelpTip) \
  X(FSlateBrush, OptionShowModelTip) \
  X(FSlateBrush, OptionSettingTip) \
  X(FSlateBrush, OptionParallelLightTip) \
  X(FSlateBrush, JinTouButtonTip) \
  X(FSlateBrush, TongDaoButtonTip) \
  X(FButtonStyle, BgButtonStyle) \
  X(FButtonStyle, MoveButtonStyle) \
  X(FButtonStyle, FlyButtonStyle) \
  X(FButtonStyle, ScreenhotButtonStyle) \
  X(FButtonStyle, ScenesTagButtonStyle) \
  X(FButtonStyle, SetParamTipButtonStyle) \
  X(FButtonStyle, WindowButtonStyle) \
  X(FButtonStyle, FullScreenButtonStyle) \
  X(FButtonStyle, RecoveryButtonStyle) \
  X(FButtonStyle, HelpStyle) \
  X(FButtonStyle, SettingStyle) \
  X(FButtonStyle, ParallelLightStyle1) \
  X(FButtonStyle, ParallelLightStyle2) \
  X(FButtonStyle, OpenEditorStyle) \
  X(FButtonStyle, CloseEditorStyle) \
  X(FButtonStyle, HelpBgStyle) \
  X(FButtonStyle, CloseHelpStyle) \
  X(FButtonStyle, ExperienceHelpStyle) \
  X(FWindowStyle, WindowStyle) \
  X(FButtonStyle, JinTouButtonStyle) \
  X(FButtonStyle, TongDaoButtonStyle) \
  X(FSlateBrush, EditorBoxBgStyle) \
  X(FSlateBrush, EditorBoxStyle) \
  X(FTextBlockStyle, EditorNameStyle) \
  X(FTextBlockStyle, EditorCurrentMaterialTitleStyle) \
  X(FTextBlockStyle, EditorTargetMaterialTitleStyle) \
  X(FTextBlockStyle, EditorCurrentMaterialNameStyle) \
  X(FTextBlockStyle, EditorTargetMaterialNameStyle) \
  X(FSlateBrush, EditorDefaultMaterialImageStyle) \
  X(FButtonStyle, EditorNavigationBackButtonStyle) \
  X(FButtonStyle, EditorNavigationHomeButtonStyle) \
  X(FComboBoxStyle, EditorFilterComboBoxStyle) \
  X(FSlateFontInfo, EditorFilterComboBoxFontStyle) \
  X(FScrollBoxStyle, EditorScrollBoxStyle) \
  X(FSlateBrush, EditorMaterialFolderStyle) \
  X(FButtonStyle, EditorMaterialListItemStyle) \
  X(FSlateBrush, EditorLoadingBackground) \
  X(FTextBlockStyle, MaterialBoxItemTextStyle) \
  X(FTextBlockStyle, MaterialDownItemTitleStyle) \
  X(FSlateBrush, MaterialDownItemBackground) \
  X(FButtonStyle, EditorSaveEdit) \
  X(FButtonStyle, EditorCancelSave) \
  X(FButtonStyle, PreviousMaterialBtnStyle) \
  X(FButtonStyle, NextMaterialBtnStyle) \
  X(FButtonStyle, MoreThanCloseButton) \
  X(FSlateBrush, MoreThanPopupStyle) \
  X(FTextBlockStyle, RepeatMaterialTitleStyle) \
  X(FTextBlockStyle, RepeatCheckBoxTitleStyle) \
  X(FSlateBrush, DialogBg) \
  X(FSlateBrush, DialogDefaultBg) \
  X(FButtonStyle, DialogButtonClose) \
  X(FButtonStyle, DialogButtonYes) \
  X(FTextBlockStyle, DialogButtonYesText) \
  X(FButtonStyle, DialogButtonNo) \
  X(FTextBlockStyle, DialogButtonNoText) \
  X(FTextBlockStyle, DialogTitle) \
  X(FTextBlockStyle, DialogText) \
  X(FSlateBrush, EditorLoadingImg) \
  X(FSlateBrush, EditorSaveDialogBgImg) \
  X(FButtonStyle, EditorSaveDialogSaveNow) \
  X(FButtonStyle, EditorSaveDialogRest) \
  X(FButtonStyle, EditorSaveDialogBack) \
  X(FSlateBrush, EditorSaveing) \
  X(FSlateBrush, EditorSaveOk) \
  X(FSlateBrush, EditorSaveError) \
  X(FSliderStyle, EditorSliderStyle) \
  X(FTextBlockStyle, EditorInfoTextStyle) \
  X(FEditableTextBoxStyle, EditorInfoEditableTextStyle) \
  X(FButtonStyle, EditorInfoTitleButton) \
  X(FTextBlockStyle, EditorInfoTitleButtonText) \
  X(FCheckBoxStyle, EditorScenesCheckBoxStyle) \
  X(FSlateBrush, ScenesHiddenStyle) \
  X(FSlateBrush, SettingBackgroundColor) \
  X(FSlateBrush, SettingBackground) \
  X(FButtonStyle, SettingChangePath) \
  X(FTextBlockStyle, SettingChangePathText) \
  X(FTextBlockStyle, SettingChangePathTipText) \
  X(FTextBlockStyle, SettingResolutionText) \
  X(FButtonStyle, SettingSave) \
  X(FTextBlockStyle, SettingSaveText) \
  X(FButtonStyle, SettingCancel) \
  X(FTextBlockStyle, SettingCancelText) \
  X(FComboBoxStyle, SettingComboBoxStyle) \
  X(FSlateFontInfo, SettingComboBoxFontStyle) \
  X(FSlateBrush, SettingPathBoxStyle) \
  X(FEditableTextBoxStyle, EditorInfoSetTextStyle) \
  X(FButtonStyle, SetParamButton) \
  X(FTextBlockStyle, SetParamButtonText) \
  X(FSlateBrush, DockToolBarBackIamge) \
  X(FSlateBrush, DockToolParallelLight) \
  X(FButtonStyle, DockToolBarLightAdd) \
  X(FButtonStyle, DockToolBarLightSub) \
  X(FSlateBrush, DockToolFilterSwitch) \
  X(FButtonStyle, DockToolBarSwitchLift) \
  X(FButtonStyle, DockToolBarSwitchRight) \
  X(FButtonStyle, DockToolBarDepthSwitchOn) \
  X(FButtonStyle, DockToolBarDepthSwitchOff) \
  X(FSlateBrush, DockToolSliptLine) \
  X(FSlateBrush, DockToolFuzzyDegreeImg) \
  X(FButtonStyle, DockToolFuzzyDegreeAdd) \
  X(FButtonStyle, DockToolFuzzyDegreeSub) \
  X(FSlateBrush, DockToolFocusSizeImg) \
  X(FButtonStyle, DockToolFocusSizeAdd) \
  X(FButtonStyle, DockToolFocusSizeSub) \
  X(FSlateBrush, DockToolTollTip) \
  X(FSlateBrush, ScenesTagBackground) \
  X(FSlateBrush, EmptyScenesBackground) \
  X(FTextBlockStyle, ScenesTagFontStyle) \
  X(FTextBlockStyle, CreateSceneTagText) \
  X(FButtonStyle, SceneCreateButton) \
  X(FTextBlockStyle, SceneCreateButtonText) \
  X(FButtonStyle, SceneTagSort) \
  X(FButtonStyle, DeleteSelectButton) \
  X(FTextBlockStyle, DeleteSelectButtonText) \
  X(FButtonStyle, MouseHoverBgImg) \
  X(FCheckBoxStyle, CheckBoxSnapshotStyle) \
  X(FTextBlockStyle, AskDeleteOnOkTextStyle) \
  X(FSlateBrush, AskDeleteScenesImg) \
  X(FButtonStyle, AskDeleteOnOk) \
  X(FButtonStyle, AskDeleteOnCancel) \
  X(FButtonStyle, OrderSortButtonStyle) \
  X(FButtonStyle, ReverseSortButtonStyle) \
  X(FSlateBrush, Screenhoting) \
  X(FSlateBrush, SpeedBackgroud) \
  X(FSlateBrush, SpeedForeground) \
  X(FSlateBrush, WaterMarkground1) \
  X(FButtonStyle, LightDirectionLeft) \
  X(FButtonStyle, LightDirectionRight) \
  X(FButtonStyle, LightSizeBig) \
  X(FButtonStyle, LightSizeSmall) \
  X(FButtonStyle, LightStrengthBig) \
  X(FButtonStyle, LightStrengthSmall) \
  X(FButtonStyle, StudioOpen) \
  X(FButtonStyle, StudioClose) \
  X(FTextBlockStyle, LightInfoTitleButtonText) \
  X(FButtonStyle, MusicBg) \
  X(FButtonStyle, MusicOpen) \
  X(FButtonStyle, MusicClose) \
  X(FButtonStyle, MusicLast) \
  X(FButtonStyle, MusicNext) \
  X(FSlateBrush, MusicOpenTip) \
  X(FSlateBrush, MusicCloseTip) \
  X(FSlateBrush, MusicLastTip) \
  X(FSlateBrush, MusicNextTip) \
  X(FSlateBrush, ExportVideoProgressBarBg) \
  X(FSlateBrush, ExportVideoProgressBarFill) \
  X(FSlateBrush, ExportVideoProgressBarMarquee) \
  X(FButtonStyle, ExportVideoButton) \
  X(FButtonStyle, ExportVideoStartButton) \
  X(FButtonStyle, ExportVideoStopButton) \
  X(FButtonStyle, ExportVideoViewButton) \
  X(FButtonStyle, ExportVideoResetButton) \
  X(FButtonStyle, ExportVideoSaveButton) \
  X(FButtonStyle, ExportVideoQuitButton) \
  X(FButtonStyle, ExportVideoFlickerButton) \
  X(FSlateBrush, ExportVideoButtonTip) \
  X(FSlateBrush, ExportVideoStartButtonContinueTip) \
  X(FSlateBrush, ExportVideoStartButtonBeginTip) \
  X(FSlateBrush, ExportVideoStopButtonTip) \
  X(FSlateBrush, ExportVideoSaveButtonTip) \
  X(FSlateBrush, ExportVideoCloseInfoTip) \
  X(FButtonStyle, PanoPictureButton) \
  X(FSlateBrush, PanoPictureButtonTip) \
  X(FSlateBrush, PanoPictureCompleteTip) \
  X(FSlateBrush, PanoPictureDialogBg)

// Gets its fields by expanding VR_GLOBAL_STYLE_MEMBERS, the same list the reflection body expands,
// so field and property agree in name and order. A field written here by hand would be unknown to
// the reflection, and the style asset could not fill it. Values travel by reference:
// UGlobalWidgetStyle holds a record in WidgetStyle, its GetStyle hands out the address, and
// GetGlobalStyle asks the style set for that record and caches the pointer. Copying a record
// copies all its brushes, fonts and control styles, so callers should keep the reference they are
// given.
USTRUCT()
struct FGlobalStyle : public FSlateWidgetStyle
{
  // Takes the struct and its direct base by name, so a rename or a change of base has to be made
  // here and in the struct head together. IMPLEMENT_USTRUCT in the source file names the struct as
  // well and must follow a rename.
  GENERATED_USTRUCT_BODY(FGlobalStyle, FSlateWidgetStyle)

  FGlobalStyle() = default;
  // The override compiles only because the base destructor is virtual, so deleting a record
  // through an FSlateWidgetStyle pointer still destroys the fields declared here. Declaring a
  // destructor, even a defaulted one, also keeps the compiler from generating move operations:
  // moving a record falls back to copying it, field by field.
  ~FGlobalStyle() override = default;

  // Static, so that GetWidgetStyle<FGlobalStyle> can name the wanted type without having a record
  // at hand. It is defined in another source file, and C++ leaves the order of initialization
  // across source files open, so the initializer of another global must not read it. Code that
  // runs after start-up can.
  static const FName TypeName;
  // The virtual counterpart of the static name: code that holds only an FSlateWidgetStyle pointer,
  // such as the one from UGlobalWidgetStyle::GetStyle, can compare this with the type it wants
  // before casting. The two must stay equal. A struct derived from this one has to override it
  // with its own name, or it would pass for an FGlobalStyle.
  const FName GetTypeName() const override { return TypeName; }
  /** Adds nothing: the record lists no brushes of its own. */
  void GetResources(TArray<const FSlateBrush*>& OutBrushes) const override;

  /** The shared default record, built on first use. */
  static const FGlobalStyle& GetDefault();

// Turns one list entry into one field: X(FWindowStyle, WindowStyle) becomes
// UPROPERTY(EditAnywhere) FWindowStyle WindowStyle; with the semicolon coming from here because
// the entries carry none. The source file's helper drops Type and reflects Name alone, with
// EditAnywhere written out again, so a change of the flag belongs in both helpers.
#define VR_GLOBAL_STYLE_DECLARE_MEMBER(Type, Name) UPROPERTY(EditAnywhere) Type Name;
  // List order becomes declaration order, and with it the order of construction and memory layout;
  // an entry put in the middle shifts the fields after it, so code that includes this header must
  // be rebuilt. The entries carry no initial values, so until the asset fills a record its fields
  // hold what their own types' default constructors give. A name used twice does not compile, and
  // a type with a comma outside parentheses, such as a map of two types, would be split into two
  // macro arguments and needs an alias first.
  VR_GLOBAL_STYLE_MEMBERS(VR_GLOBAL_STYLE_DECLARE_MEMBER)
#undef VR_GLOBAL_STYLE_DECLARE_MEMBER
};

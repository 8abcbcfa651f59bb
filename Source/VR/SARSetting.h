// SARSetting: the settings panel. Over a backdrop that covers the HUD it shows the screenshot
// folder, the screenshot size, the rendering quality and the ambient-occlusion value; Open loads
// them from the settings file, confirm stores and applies them, cancel and close only hide it.
#pragma once

#include "VR.h"

#include "SlateBasics.h"

class SARTextComboBox;
class SEditableTextBox;
class SHUDWidget;

class SARSetting : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SARSetting) : _HUDWidget(nullptr) {}
    /** The owning root overlay (not owned). */
    SLATE_ARGUMENT(SHUDWidget*, HUDWidget)
  SLATE_END_ARGS()

  ~SARSetting() override;

  void Construct(const FArguments& InArgs);

  /** Shows the panel and loads the current settings into its controls. */
  void Open();
  FReply OnOkClicked();
  FReply OnCancelClicked();
  FReply OnBrowseFolderClicked();
  FText HandleGetAOValueText() const;
  void OnAOValueCommitted(const FText& Text, ETextCommit::Type CommitType);

  /** Clicks on the panel never reach the scene. */
  FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

  TSharedPtr<STextBlock> FolderTextBlock;
  TSharedPtr<SARTextComboBox> SizeComboBox;
  TArray<TSharedPtr<FString>> ScreenshotSizeOptions;
  TSharedPtr<SARTextComboBox> QualityComboBox;
  TArray<TSharedPtr<FString>> QualityOptions;
  TSharedPtr<SEditableTextBox> AOValueTextBox;
  /** The AO value as text; empty until the panel first opens. */
  FString AOValueText;
  SHUDWidget* HUDWidget = nullptr;

private:
  /** Makes the chosen folder the screenshot folder; false (and a notice) when it cannot be made. */
  bool ApplyScreenshotFolder(const FString& Folder) const;
};

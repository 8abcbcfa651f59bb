// SExportVideoSettingWidget: the panel in which the user prepares a video export: the folder the
// video goes to, the kind of video (ordinary or panoramic) and a panoramic video's resolution. Its
// OK stores the folder, hides the level's recording markers, starts a fresh camera path and opens
// the video bar in the chosen mode. The HUD builds it once, Hidden; the tool bar opens it (Show).
#pragma once

#include "VR.h"

#include "SlateBasics.h"

class SARTextComboBox;
class SHUDWidget;

class SExportVideoSettingWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SExportVideoSettingWidget) : _HUDWidget(nullptr) {}
  SLATE_ARGUMENT(SHUDWidget*, HUDWidget)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** Opens the panel with "普通视频" and "低" selected. */
  void Show();

  FReply OnOkClicked();
  FReply OnCloseClicked();
  FReply OnBrowseFolderClicked();
  void OnVideoKindChanged(TSharedPtr<FString> Selection, ESelectInfo::Type SelectInfo);

  SHUDWidget* HUDWidget = nullptr;
  TSharedPtr<STextBlock> PathText;
  TSharedPtr<STextBlock> ResolutionLabel;
  TSharedPtr<SARTextComboBox> VideoKindComboBox;
  TSharedPtr<SARTextComboBox> QualityComboBox;
  /** "普通视频", "VR视频"; shown by the combo box itself, so they live as long as the panel. */
  TArray<TSharedPtr<FString>> VideoKindOptions;
  /** "低", "中", "高". */
  TArray<TSharedPtr<FString>> QualityOptions;
};

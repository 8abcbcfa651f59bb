// SScenesTagWidget: the snapshot panel. It takes snapshots of the view, shows the level's
// snapshots as tiles, applies the one clicked, deletes the checked ones after a confirmation in
// the HUD's dialog and shows the tiles in either order.
#pragma once

#include "VR.h"

#include "SlateBasics.h"

class SARToolTipButton;
class SASceneTagBoxWidget;
class SHUDWidget;

/** The order the next click of a sort button shows: true reversed. */
extern bool GSnapshotSortReverse;

class SScenesTagWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SScenesTagWidget) : _HUDWidget(nullptr) {}
  SLATE_ARGUMENT(SHUDWidget*, HUDWidget)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** The counter: "已创建" + Count with grouped digits + "个场景". */
  void SetSnapshotCount(int32 Count);
  /** Sets the select-all box without running its handler. */
  void SetSelectAllChecked(bool bChecked);
  /** Rebuilds the tiles unchecked in list order, with the counter and the empty-list picture. */
  void RefreshSnapshots();

  FReply OnTakeSnapshotClicked();
  EActiveTimerReturnType OnSnapshotTimer(double InCurrentTime, float InDeltaTime);
  FReply OnSortClicked();
  void OnSelectAllChanged(ECheckBoxState NewState);
  FReply OnDeleteSelectedClicked();
  FReply OnDeleteConfirmed();
  FReply OnDeleteCancelled();
  FReply OnCloseClicked();
  void OnSelectSnapshot(int32 SnapshotId);
  void OnMouseEnterSnapshot(int32 SnapshotId);
  void OnMouseLeaveSnapshot(int32 SnapshotId);

  FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

  SHUDWidget* HUDWidget = nullptr;
  TSharedPtr<SImage> EmptyImage;
  TSharedPtr<SCheckBox> SelectAllCheckBox;
  TSharedPtr<SBox> DeleteConfirmBox;
  TSharedPtr<SASceneTagBoxWidget> SceneTagBox;
  TSharedPtr<STextBlock> CountText;
  TSharedPtr<SARToolTipButton> OrderSortButton;
  TSharedPtr<SARToolTipButton> ReverseSortButton;

private:
  /** The empty-list picture follows whether the tile box holds tiles. */
  void UpdateEmptyImage();
  void HideDialog();
};

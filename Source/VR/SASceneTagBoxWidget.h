// SASceneTagBoxWidget: the snapshot panel's tile box, a grid of two tiles a row that it rebuilds
// from the level's snapshot list.
#pragma once

#include "VR.h"

#include "BoxItemEvent.h"
#include "SlateBasics.h"

class SASceneTagBoxItemWidget;
class SScenesTagWidget;

class SASceneTagBoxWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SASceneTagBoxWidget) : _ParentWidget(nullptr) {}
  /** The panel that is told whether every tile is checked. */
  SLATE_ARGUMENT(SScenesTagWidget*, ParentWidget)
  SLATE_ATTRIBUTE(const FSlateBrush*, SceneFolderStyle)
  SLATE_ATTRIBUTE(const FButtonStyle*, SceneListItemStyle)
  SLATE_EVENT(FOnBoxItemEvent, OnSelectItem)
  SLATE_EVENT(FOnBoxItemEvent, OnMouseEnterItem)
  SLATE_EVENT(FOnBoxItemEvent, OnMouseLeaveItem)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** Reloads the snapshots and makes one tile each, all checked or all unchecked, in list order or
   *  reversed; returns the number of snapshots. */
  int32 RebuildTiles(bool bChecked, bool bReversed);
  /** The ids of the checked tiles, in tile order. */
  TArray<int32> GetCheckedSnapshotIds() const;

  void OnItemCheckChanged(ECheckBoxState NewState);
  void OnItemClicked(int32 SnapshotId);
  void MouseEnterItem(int32 SnapshotId);
  void MouseLeaveItem(int32 SnapshotId);

  SScenesTagWidget* ParentWidget = nullptr;
  TAttribute<const FSlateBrush*> SceneFolderStyle;
  TAttribute<const FButtonStyle*> SceneListItemStyle;
  TSharedPtr<SUniformGridPanel> TileGrid;
  FOnBoxItemEvent OnSelectItem;
  FOnBoxItemEvent OnMouseEnterItem;
  FOnBoxItemEvent OnMouseLeaveItem;
  TArray<TSharedPtr<SASceneTagBoxItemWidget>> TileWidgets;
};

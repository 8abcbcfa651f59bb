// SASceneTagBoxWidget: the snapshot tiles; each rebuild throws the tiles away and makes new ones
// from the reloaded list.
#include "SASceneTagBoxWidget.h"

#include "ARMaterialManager.h"
#include "ASnapshotManager.h"
#include "GameStatics.h"
#include "SASceneTagBoxItemWidget.h"
#include "SScenesTagWidget.h"

void SASceneTagBoxWidget::Construct(const FArguments& InArgs)
{
  ParentWidget = InArgs._ParentWidget;
  SceneFolderStyle = InArgs._SceneFolderStyle;
  SceneListItemStyle = InArgs._SceneListItemStyle;
  OnSelectItem = InArgs._OnSelectItem;
  OnMouseEnterItem = InArgs._OnMouseEnterItem;
  OnMouseLeaveItem = InArgs._OnMouseLeaveItem;
  ChildSlot
  [
    SAssignNew(TileGrid, SUniformGridPanel).SlotPadding(FMargin(0.5f))
  ];
}

// Empties the grid and the tile array together, reloads the snapshots and returns how many tiles
// were made. Earlier check marks are lost; every new tile starts with bChecked.
int32 SASceneTagBoxWidget::RebuildTiles(bool bChecked, bool bReversed)
{
  TileGrid->ClearChildren();
  TileWidgets.Empty();
  UASnapshotManager::LoadSnapshots();
  // Works on a copy, so the count and the entries stay fixed while the tiles are built.
  const TArray<FSnapshotEntry> Snapshots = GSnapshots;
  const int32 Count = Snapshots.Num();
  for (int32 Position = 0; Position < Count; ++Position)
  {
    TSharedPtr<SASceneTagBoxItemWidget> Tile;
    // Two tiles a row: position 3 goes to column 1, row 1.
    TileGrid->AddSlot(Position % 2, Position / 2)
    [
      SAssignNew(Tile, SASceneTagBoxItemWidget)
        .OnCheckItem(this, &SASceneTagBoxWidget::OnItemCheckChanged)
        .OnSelectItem(this, &SASceneTagBoxWidget::OnItemClicked)
        .OnMouseEnterItem(this, &SASceneTagBoxWidget::MouseEnterItem)
        .OnMouseLeaveItem(this, &SASceneTagBoxWidget::MouseLeaveItem)
    ];
    // Only the order of display is reversed. With 5 snapshots, position 0 shows entry 4 and is
    // captioned with number 5, so a snapshot keeps its number in both orders.
    const int32 EntryIndex = bReversed ? Count - 1 - Position : Position;
    const FSnapshotEntry& Entry = Snapshots[EntryIndex];
    // Tile events report this id, not the position, so they mean the same snapshot in either
    // order.
    Tile->SnapshotId = Entry.SnapshotId;
    Tile->SetCaption(FString::Printf(TEXT("场景 %d"), EntryIndex + 1));
    // Pictures are read only from the level's snapshot folder, as the list can be edited.
    if (UASnapshotManager::IsSnapshotFile(Entry.SceneImage))
    {
      LoadSnapshotImage(Tile->SnapshotImage, Entry.SnapshotId);
    }
    TileWidgets.Add(Tile);
    // Also needed for unchecked tiles: a new tile's check box is visible until this call hides it.
    Tile->SetChecked(bChecked);
  }
  return Count;
}

// Ids come in grid order, so a reversed grid gives them reversed.
TArray<int32> SASceneTagBoxWidget::GetCheckedSnapshotIds() const
{
  TArray<int32> Ids;
  for (const TSharedPtr<SASceneTagBoxItemWidget>& Tile : TileWidgets)
  {
    if (Tile.IsValid() && Tile->IsChecked() == ECheckBoxState::Checked)
    {
      Ids.Add(Tile->SnapshotId);
    }
  }
  return Ids;
}

void SASceneTagBoxWidget::OnItemCheckChanged(ECheckBoxState NewState)
{
  // Unchecking one tile settles the answer as false. After a check, all tiles must be checked:
  // with 2 of 3 checked the parent's select-all mark is cleared, with 3 of 3 it is set.
  bool bAllChecked = NewState != ECheckBoxState::Unchecked;
  for (const TSharedPtr<SASceneTagBoxItemWidget>& Tile : TileWidgets)
  {
    bAllChecked = bAllChecked && Tile.IsValid() && Tile->IsChecked() == ECheckBoxState::Checked;
  }
  if (ParentWidget)
  {
    ParentWidget->SetSelectAllChecked(bAllChecked);
  }
}

void SASceneTagBoxWidget::OnItemClicked(int32 SnapshotId)
{
  OnSelectItem.ExecuteIfBound(SnapshotId);
}

void SASceneTagBoxWidget::MouseEnterItem(int32 SnapshotId)
{
  OnMouseEnterItem.ExecuteIfBound(SnapshotId);
}

void SASceneTagBoxWidget::MouseLeaveItem(int32 SnapshotId)
{
  OnMouseLeaveItem.ExecuteIfBound(SnapshotId);
}

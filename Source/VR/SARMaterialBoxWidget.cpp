/*
 * Fills a grid with one tile per entry of GMaterialList and relays the tiles' events to its own
 * listeners. RefreshItems rebuilds everything from the list, and SetDownloadProgress later finds a
 * tile among those it built.
 */
#include "SARMaterialBoxWidget.h"

#include "GameStatics.h"
#include "MaterialRecord.h"
#include "SARMaterialBoxItemWidget.h"

namespace
{
// Tile 7 lands in column 7 % 3 = 1 and row 7 / 3 = 2.
constexpr int32 TilesPerRow = 3;
}  // namespace

void SARMaterialBoxWidget::Construct(const FArguments& InArgs)
{
  MaterialFolderStyle = InArgs._MaterialFolderStyle;
  DefaultImageStyle = InArgs._DefaultImageStyle;
  ListItemStyle = InArgs._ListItemStyle;
  OnSelectItem = InArgs._OnSelectItem;
  OnMouseEnterItem = InArgs._OnMouseEnterItem;
  OnMouseLeaveItem = InArgs._OnMouseLeaveItem;
  ChildSlot
  [
    SAssignNew(GridPanel, SUniformGridPanel).SlotPadding(FMargin(0.5f))
  ];
}

void SARMaterialBoxWidget::RefreshItems()
{
  // The tile list and the grid are cleared together; otherwise progress could go to tiles no
  // longer on screen.
  Items.Empty();
  GridPanel->ClearChildren();
  const TArray<FMaterialListEntry> Entries = GMaterialList;
  for (int32 Index = 0; Index < Entries.Num(); ++Index)
  {
    const FMaterialListEntry& Entry = Entries[Index];
    TSharedPtr<SARMaterialBoxItemWidget> Item;
    GridPanel->AddSlot(Index % TilesPerRow, Index / TilesPerRow)
    [
      SAssignNew(Item, SARMaterialBoxItemWidget)
        .ItemText(Entry.MaterialShowName)
        .OnSelectItem(this, &SARMaterialBoxWidget::OnItemClicked)
        .OnMouseEnterItem(this, &SARMaterialBoxWidget::MouseEnterItem)
        .OnMouseLeaveItem(this, &SARMaterialBoxWidget::MouseLeaveItem)
    ];
    Item->SetItemIndex(Index);
    Item->SetItemName(Entry.MaterialName);
    // Type 0 gets the folder picture and any other type the default one, but only type 1 counts as
    // a material. This must precede RequestIcon, or the default picture could replace an icon
    // already set.
    Item->SetItemStyle(Entry.Type == 1, Entry.Type == 0 ? MaterialFolderStyle : DefaultImageStyle, ListItemStyle.Get());
    if (Entry.Type == 1)
    {
      Item->RequestIcon(Entry.MaterialId);
    }
    Items.Add(Item);
  }
}

void SARMaterialBoxWidget::SetDownloadProgress(bool bShow, int32 TileIndex, const FString& Text, const FString& MaterialName)
{
  for (const TSharedPtr<SARMaterialBoxItemWidget>& Item : Items)
  {
    // Index and name must both match, because after a refresh the same index can belong to another
    // material. Progress for a tile that is gone is dropped.
    if (Item->ItemIndex == TileIndex && Item->ItemName.Equals(MaterialName, ESearchCase::IgnoreCase))
    {
      Item->SetDownloadProgress(bShow, Text);
      return;
    }
  }
}

void SARMaterialBoxWidget::OnItemClicked(int32 ItemIndex)
{
  OnSelectItem.ExecuteIfBound(ItemIndex);
}

void SARMaterialBoxWidget::MouseEnterItem(int32 ItemIndex)
{
  OnMouseEnterItem.ExecuteIfBound(ItemIndex);
}

void SARMaterialBoxWidget::MouseLeaveItem(int32 ItemIndex)
{
  OnMouseLeaveItem.ExecuteIfBound(ItemIndex);
}

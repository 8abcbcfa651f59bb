// SARMaterialBoxWidget: the material grid of the editor box: one tile per entry of the material
// list, three a row, rebuilt whole from the list; every tile event reports the tile's index.
#pragma once

#include "VR.h"

#include "BoxItemEvent.h"
#include "SlateBasics.h"

class SARMaterialBoxItemWidget;

class SARMaterialBoxWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SARMaterialBoxWidget) {}
    /** Picture of category tiles. */
    SLATE_ATTRIBUTE(const FSlateBrush*, MaterialFolderStyle)
    /** Picture of material tiles until their icon arrives. */
    SLATE_ATTRIBUTE(const FSlateBrush*, DefaultImageStyle)
    /** Button style of every tile. */
    SLATE_ATTRIBUTE(const FButtonStyle*, ListItemStyle)
    SLATE_EVENT(FOnBoxItemEvent, OnSelectItem)
    SLATE_EVENT(FOnBoxItemEvent, OnMouseEnterItem)
    SLATE_EVENT(FOnBoxItemEvent, OnMouseLeaveItem)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** Releases every tile and builds one per entry of GMaterialList, asking for material icons. */
  void RefreshItems();
  /** Passes the progress to the first tile built at TileIndex for MaterialName (ignoring case);
   *  nothing when the grid shows no such tile any more. */
  void SetDownloadProgress(bool bShow, int32 TileIndex, const FString& Text, const FString& MaterialName);

  void OnItemClicked(int32 ItemIndex);
  void MouseEnterItem(int32 ItemIndex);
  void MouseLeaveItem(int32 ItemIndex);

  TSharedPtr<SUniformGridPanel> GridPanel;
  FOnBoxItemEvent OnSelectItem;
  FOnBoxItemEvent OnMouseEnterItem;
  FOnBoxItemEvent OnMouseLeaveItem;
  TAttribute<const FSlateBrush*> MaterialFolderStyle;
  TAttribute<const FSlateBrush*> DefaultImageStyle;
  TAttribute<const FButtonStyle*> ListItemStyle;
  /** The tiles in grid order. */
  TArray<TSharedPtr<SARMaterialBoxItemWidget>> Items;
};

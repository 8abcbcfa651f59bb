// SARMaterialBoxItemWidget: one tile of the material grid: a button with a 90 by 90 picture and a
// caption under it, over which a download mask and a percentage can show.
#pragma once

#include "VR.h"

#include "BoxItemEvent.h"
#include "SlateBasics.h"

class SARMaterialBoxItemWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SARMaterialBoxItemWidget) {}
    /** The caption. */
    SLATE_TEXT_ATTRIBUTE(ItemText)
    SLATE_EVENT(FOnBoxItemEvent, OnSelectItem)
    SLATE_EVENT(FOnBoxItemEvent, OnMouseEnterItem)
    SLATE_EVENT(FOnBoxItemEvent, OnMouseLeaveItem)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** The tile's kind, first picture and button style; a material tile gets a 300 by 300 tool tip
   *  of its picture. */
  void SetItemStyle(bool bInIsMaterial, const TAttribute<const FSlateBrush*>& Image, const FButtonStyle* ButtonStyle);
  void SetItemIndex(int32 InItemIndex) { ItemIndex = InItemIndex; }
  void SetItemName(const FString& InItemName) { ItemName = InItemName; }
  /** Asks the material manager to fill IconImage with the icon of material MaterialId. */
  void RequestIcon(int32 MaterialId);
  /** Shows Text over the mask (bShow, material tiles only) or hides both. */
  void SetDownloadProgress(bool bShow, const FString& Text);

  FReply OnClicked();
  void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  void OnMouseLeave(const FPointerEvent& MouseEvent) override;

  TSharedPtr<SImage> IconImage;
  TSharedPtr<SImage> ProgressMaskImage;
  TSharedPtr<SButton> ItemButton;
  TSharedPtr<STextBlock> ItemNameText;
  TSharedPtr<STextBlock> ProgressText;
  FOnBoxItemEvent OnSelectItem;
  FOnBoxItemEvent OnMouseEnterItem;
  FOnBoxItemEvent OnMouseLeaveItem;
  /** The tile's position in the material list. */
  int32 ItemIndex = 0;
  /** The entry's MaterialName. */
  FString ItemName;
  bool bIsMaterial = false;
};

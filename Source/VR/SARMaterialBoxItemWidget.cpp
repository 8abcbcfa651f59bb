/*
 * Builds one grid tile and passes its mouse events on with the tile's index. Construct must run
 * first, since it creates the image, button and text widgets that the other methods change.
 * SetItemStyle then decides whether the tile is a material, which controls both the tool tip and
 * whether download progress can appear.
 */
#include "SARMaterialBoxItemWidget.h"

#include "ARMaterialManager.h"
#include "GlobalStyleSet.h"
#include "Widgets/SToolTip.h"

void SARMaterialBoxItemWidget::Construct(const FArguments& InArgs)
{
  const FGlobalStyle& Style = GetGlobalStyle();
  OnSelectItem = InArgs._OnSelectItem;
  OnMouseEnterItem = InArgs._OnMouseEnterItem;
  OnMouseLeaveItem = InArgs._OnMouseLeaveItem;
  // The mask and the percentage lie over the picture in the same overlay and start Hidden rather
  // than Collapsed, so they keep their space and showing them does not shift the layout.
  ChildSlot
  [
    SNew(SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top)
    [
      SAssignNew(ItemButton, SButton).OnClicked(this, &SARMaterialBoxItemWidget::OnClicked)
      [
        SNew(SOverlay)
        + SOverlay::Slot()
        [
          SNew(SBox).WidthOverride(90.0f).HeightOverride(90.0f).Padding(FMargin(2.0f))
          [
            SAssignNew(IconImage, SImage)
          ]
        ]
        + SOverlay::Slot()
        [
          SNew(SBox).WidthOverride(90.0f).HeightOverride(90.0f).HAlign(HAlign_Center).VAlign(VAlign_Center)
          [
            SAssignNew(ProgressMaskImage, SImage).Image(&Style.MaterialDownItemBackground).Visibility(EVisibility::Hidden)
          ]
        ]
        + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center).Padding(FMargin(5.0f))
        [
          SAssignNew(ProgressText, STextBlock)
            .Text(FText::FromString(TEXT("0%")))
            .TextStyle(&Style.MaterialDownItemTitleStyle)
            .Visibility(EVisibility::Hidden)
        ]
      ]
    ]
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top).Padding(FMargin(0, 95, 0, 5))
    [
      SAssignNew(ItemNameText, STextBlock).Text(InArgs._ItemText).TextStyle(&Style.MaterialBoxItemTextStyle)
    ]
  ];
}

void SARMaterialBoxItemWidget::SetItemStyle(bool bInIsMaterial, const TAttribute<const FSlateBrush*>& Image,
                                            const FButtonStyle* ButtonStyle)
{
  // Kept for SetDownloadProgress, which shows nothing on a tile that is not a material.
  bIsMaterial = bInIsMaterial;
  IconImage->SetImage(Image);
  ItemButton->SetButtonStyle(ButtonStyle);
  if (bIsMaterial)
  {
    // A widget has one parent, so the tool tip shows its own image that always draws the tile's
    // current brush, the icon once it has arrived included.
    const TSharedPtr<SImage> Shown = IconImage;
    // The getter holds a shared reference to the icon image, so the image outlives the tile if the
    // tool tip is still open.
    SetToolTip(SNew(SToolTip)
               [
                 SNew(SBox).WidthOverride(300.0f).HeightOverride(300.0f)
                 [
                   SNew(SImage).Image(TAttribute<const FSlateBrush*>::Create(
                     TAttribute<const FSlateBrush*>::FGetter::CreateLambda([Shown] { return Shown->GetImage(); })))
                 ]
               ]);
  }
}

void SARMaterialBoxItemWidget::RequestIcon(int32 MaterialId)
{
  UARMaterialManager::RequestMaterialIcons(IconImage, MaterialId);
}

// A request to show progress on a tile that is not a material ends in the hiding branch. Hiding
// leaves the old text in place, and the next show replaces it.
void SARMaterialBoxItemWidget::SetDownloadProgress(bool bShow, const FString& Text)
{
  if (bShow && bIsMaterial)
  {
    ProgressMaskImage->SetVisibility(EVisibility::Visible);
    ProgressText->SetVisibility(EVisibility::Visible);
    ProgressText->SetText(FText::FromString(Text));
    return;
  }
  ProgressMaskImage->SetVisibility(EVisibility::Hidden);
  ProgressText->SetVisibility(EVisibility::Hidden);
}

FReply SARMaterialBoxItemWidget::OnClicked()
{
  // The index is read at the moment of the click, so a value set after Construct counts. Without a
  // listener the click is still handled and goes no further up.
  OnSelectItem.ExecuteIfBound(ItemIndex);
  return FReply::Handled();
}

// Reacts to the whole tile, caption included, and not just to the button. The base call keeps the
// widget's own hover state current.
void SARMaterialBoxItemWidget::OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
  SCompoundWidget::OnMouseEnter(MyGeometry, MouseEvent);
  OnMouseEnterItem.ExecuteIfBound(ItemIndex);
}

void SARMaterialBoxItemWidget::OnMouseLeave(const FPointerEvent& MouseEvent)
{
  SCompoundWidget::OnMouseLeave(MouseEvent);
  OnMouseLeaveItem.ExecuteIfBound(ItemIndex);
}

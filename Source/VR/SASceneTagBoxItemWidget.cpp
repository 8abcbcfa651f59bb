// SASceneTagBoxItemWidget: the snapshot tile. Its check box and frame show while it is hovered or
// checked; the frame is the button that selects the snapshot.
#include "SASceneTagBoxItemWidget.h"

#include "GlobalStyleSet.h"

void SASceneTagBoxItemWidget::Construct(const FArguments& InArgs)
{
  const FGlobalStyle& Style = GetGlobalStyle();
  OnCheckItem = InArgs._OnCheckItem;
  OnSelectItem = InArgs._OnSelectItem;
  OnMouseEnterItem = InArgs._OnMouseEnterItem;
  OnMouseLeaveItem = InArgs._OnMouseLeaveItem;
  // Later overlay slots lie on top: the frame covers the picture and takes its clicks, and the
  // check box lies above the frame so that it can still be clicked. Its negative left padding
  // shifts it from the centre towards the picture's left side.
  ChildSlot
  [
    SNew(SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top).Padding(FMargin(0, 18, 0, 5))
    [
      SNew(SBox).WidthOverride(176.0f).HeightOverride(126.0f).Padding(FMargin(2.0f))
      [
        SAssignNew(SnapshotImage, SImage)
      ]
    ]
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top).Padding(FMargin(0, 18, 0, 5))
    [
      SAssignNew(HoverButton, SButton)
        .ButtonStyle(&Style.MouseHoverBgImg)
        .Visibility(EVisibility::Hidden)
        .OnClicked(this, &SASceneTagBoxItemWidget::OnClicked)
    ]
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top).Padding(FMargin(-78, 23, 0, 0))
    [
      SAssignNew(TileCheckBox, SCheckBox)
        .Style(&Style.CheckBoxSnapshotStyle)
        .IsChecked(ECheckBoxState::Unchecked)
        .OnCheckStateChanged(this, &SASceneTagBoxItemWidget::OnCheckStateChanged)
    ]
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Top).Padding(FMargin(0, 166, 0, 5))
    [
      SAssignNew(CaptionText, STextBlock).Text(InArgs._Text).TextStyle(&Style.MaterialBoxItemTextStyle)
    ]
  ];
}

// Sets state and visibility together. SetIsChecked does not fire OnCheckStateChanged, so calling
// this from code neither loops nor reports to OnCheckItem.
void SASceneTagBoxItemWidget::SetChecked(bool bChecked)
{
  TileCheckBox->SetIsChecked(bChecked ? ECheckBoxState::Checked : ECheckBoxState::Unchecked);
  const EVisibility Shown = bChecked ? EVisibility::Visible : EVisibility::Hidden;
  TileCheckBox->SetVisibility(Shown);
  HoverButton->SetVisibility(Shown);
}

void SASceneTagBoxItemWidget::SetCaption(FString Caption)
{
  CaptionText->SetText(FText::FromString(Caption));
}

ECheckBoxState SASceneTagBoxItemWidget::IsChecked() const
{
  return TileCheckBox->GetCheckedState();
}

void SASceneTagBoxItemWidget::OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
  SCompoundWidget::OnMouseEnter(MyGeometry, MouseEvent);
  // The hover display depends on the enter event being bound; a tile without it shows nothing new
  // under the pointer.
  if (OnMouseEnterItem.IsBound())
  {
    TileCheckBox->SetVisibility(EVisibility::Visible);
    HoverButton->SetVisibility(EVisibility::Visible);
    OnMouseEnterItem.Execute(SnapshotId);
  }
}

void SASceneTagBoxItemWidget::OnMouseLeave(const FPointerEvent& MouseEvent)
{
  SCompoundWidget::OnMouseLeave(MouseEvent);
  if (OnMouseLeaveItem.IsBound())
  {
    // Reapplies the current state to restore the visibility: a checked tile keeps its box and
    // frame, an unchecked one loses both.
    SetChecked(TileCheckBox->GetCheckedState() == ECheckBoxState::Checked);
    OnMouseLeaveItem.Execute(SnapshotId);
  }
}

// Selecting reports the id and leaves the check state alone.
FReply SASceneTagBoxItemWidget::OnClicked()
{
  OnSelectItem.ExecuteIfBound(SnapshotId);
  return FReply::Handled();
}

// The tile is brought up to date before the event goes out, because the owner's handler reads the
// check state of its tiles. An undetermined state is passed on without changing the display.
void SASceneTagBoxItemWidget::OnCheckStateChanged(ECheckBoxState NewState)
{
  if (NewState == ECheckBoxState::Checked)
  {
    SetChecked(true);
  }
  else if (NewState == ECheckBoxState::Unchecked)
  {
    SetChecked(false);
  }
  OnCheckItem.ExecuteIfBound(NewState);
}

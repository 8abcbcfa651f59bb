/*
 * Forwards clicks of an inner button to the creator and ties the visibility of a separate tip
 * widget to the pointer entering and leaving. Without a tip, the hover handling changes nothing.
 */
#include "SARToolTipButton.h"

void SARToolTipButton::Construct(const FArguments& InArgs)
{
  OnClicked = InArgs._OnClicked;
  ToolTipWidget = InArgs._ToolTipWidget;
  OwnerObject = InArgs._OwnerObject;
  // Needs ToolTipWidget set above, or the tip would stay visible until the first hover.
  SetToolTipHidden(true);

  ChildSlot[SNew(SButton).ButtonStyle(InArgs._ButtonStyle).OnClicked(this, &SARToolTipButton::OnButtonClicked)];
}

FReply SARToolTipButton::OnButtonClicked()
{
  return OnClicked.IsBound() ? OnClicked.Execute() : FReply::Unhandled();
}

void SARToolTipButton::OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
  SCompoundWidget::OnMouseEnter(MyGeometry, MouseEvent);
  SetToolTipHidden(false);
}

void SARToolTipButton::OnMouseLeave(const FPointerEvent& MouseEvent)
{
  SCompoundWidget::OnMouseLeave(MouseEvent);
  SetToolTipHidden(true);
}

void SARToolTipButton::SetToolTipHidden(bool bHidden)
{
  if (ToolTipWidget.IsValid())
  {
    // Hidden, unlike Collapsed, keeps the tip's space, so the layout does not jump.
    ToolTipWidget->SetVisibility(bHidden ? EVisibility::Hidden : EVisibility::Visible);
  }
}

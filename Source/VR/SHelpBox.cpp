// SHelpBox: the help picture with its close button and its second button, both of which hide it
// through the tool bar.
#include "SHelpBox.h"

#include "GlobalStyleSet.h"
#include "SHUDWidget.h"
#include "SVRScreenOption.h"

SHelpBox::~SHelpBox() = default;

void SHelpBox::Construct(const FArguments& InArgs)
{
  HUDWidget = InArgs._HUDWidget;
  const FGlobalStyle& Style = GetGlobalStyle();
  ChildSlot
  [
    SNew(SOverlay)
    + SOverlay::Slot()
    [
      SNew(SImage).Image(&Style.HelpBgStyle.Normal)
    ]
    + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right).Padding(20.0f)
    [
      SNew(SButton).ButtonStyle(&Style.CloseHelpStyle).OnClicked(this, &SHelpBox::OnCloseClicked)
    ]
    + SOverlay::Slot().VAlign(VAlign_Bottom).HAlign(HAlign_Center).Padding(100.0f)
    [
      SNew(SButton).ButtonStyle(&Style.ExperienceHelpStyle).OnClicked(this, &SHelpBox::OnCloseClicked)
    ]
  ];
}

FReply SHelpBox::OnCloseClicked()
{
  if (HUDWidget && HUDWidget->ScreenOptionWidget.IsValid())
  {
    return HUDWidget->ScreenOptionWidget->HideHelpBox();
  }
  return FReply::Handled();
}

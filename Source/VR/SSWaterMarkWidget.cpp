/*
 * Puts one style picture into nested overlays whose centred slots keep it at its own size instead
 * of stretching it.
 */
#include "SSWaterMarkWidget.h"

#include "GlobalStyleSet.h"

void SSWaterMarkWidget::Construct(const FArguments&)
{
  ChildSlot
  [
    SNew(SOverlay)
    + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Center)
    [
      SNew(SBox)
      [
        SNew(SOverlay)
        + SOverlay::Slot().VAlign(VAlign_Center).HAlign(HAlign_Center)
        [
          SNew(SImage).Image(&GetGlobalStyle().WaterMarkground1)
        ]
      ]
    ]
  ];
}

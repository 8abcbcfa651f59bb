// SHUDWidget: the root overlay; each panel takes its own slot of the overlay, in the order the
// overlay lists them.
#include "SHUDWidget.h"

#include "SParamAdjust.h"
#include "Widgets/SOverlay.h"

void SHUDWidget::Construct(const FArguments& InArgs)
{
  PlayerController = InArgs._PlayerController;
  ChildSlot[SAssignNew(Overlay, SOverlay)];
  SAssignNew(ParamAdjustWidget, SParamAdjust).HUDWidget(this).Visibility(EVisibility::Hidden);
  Overlay->AddSlot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(0, 100, 0, 0))[ParamAdjustWidget.ToSharedRef()];
}

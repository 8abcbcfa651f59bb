// SHUDWidget: the root overlay; each panel takes its own slot of the overlay, in the order the
// overlay lists them.
#include "SHUDWidget.h"

#include "Widgets/SOverlay.h"

void SHUDWidget::Construct(const FArguments& InArgs)
{
  PlayerController = InArgs._PlayerController;
  ChildSlot[SAssignNew(Overlay, SOverlay)];
}

/*
 * Gives childless widgets one shared, empty child list and nothing to arrange.
 */
#include "Widgets/SLeafWidget.h"

FChildren* SLeafWidget::GetChildren()
{
  static FNoChildren NoChildren;
  return &NoChildren;
}

void SLeafWidget::ArrangeChildren(const FGeometry&, FArrangedChildren&) const {}

// SLeafWidget: a widget without children (images, texts, spacers).
#pragma once

#include "Widgets/SWidget.h"

class SLeafWidget : public SWidget
{
public:
  FChildren* GetChildren() override;
  void ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

protected:
  SLeafWidget() = default;
};

// SNullWidget::NullWidget: the one empty widget every unfilled slot holds (no size, paints nothing,
// never hit by the pointer).
#pragma once

#include "Templates/SharedPointer.h"

class SWidget;

class SNullWidget
{
public:
  static const TSharedRef<SWidget>& NullWidget;
};

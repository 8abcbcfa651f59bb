// FSlateWidgetStyle: base of the style records of widgets (button, text, scroll box, ...). A style
// names its type and lists the brushes it holds.
#pragma once

#include "Containers/Array.h"
#include "Styling/SlateBrush.h"
#include "UObject/NameTypes.h"

struct FSlateWidgetStyle
{
  virtual ~FSlateWidgetStyle() = default;
  virtual const FName GetTypeName() const = 0;
  virtual void GetResources(TArray<const FSlateBrush*>& OutBrushes) const = 0;
};

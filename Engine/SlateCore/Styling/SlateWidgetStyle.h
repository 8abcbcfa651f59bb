// FSlateWidgetStyle: base of the style records of widgets (button, text, scroll box, ...). A style
// names its type and lists the brushes it holds. The records are reflected structs, so that style
// assets fill them by property name.
#pragma once

#include "Containers/Array.h"
#include "Styling/SlateBrush.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"

USTRUCT()
struct FSlateWidgetStyle
{
  GENERATED_USTRUCT_BODY(FSlateWidgetStyle)

  virtual ~FSlateWidgetStyle() = default;
  /** The record's type; the base names none. */
  virtual const FName GetTypeName() const { return NAME_None; }
  /** Adds the brushes the record holds; the base holds none. */
  virtual void GetResources(TArray<const FSlateBrush*>& /*OutBrushes*/) const {}
};

// FArrangedWidget: a widget together with the geometry it was arranged to. FWidgetPath: the chain
// of arranged widgets from a window down to one widget, along which events bubble.
#pragma once

#include "Containers/Array.h"
#include "Layout/Geometry.h"
#include "Templates/SharedPointer.h"

class SWidget;

struct FArrangedWidget
{
  FArrangedWidget(const TSharedRef<SWidget>& InWidget, const FGeometry& InGeometry) : Geometry(InGeometry), Widget(InWidget) {}

  FGeometry Geometry;
  TSharedRef<SWidget> Widget;

  const TSharedRef<SWidget>& GetWidgetPtr() const { return Widget; }
};

struct FWidgetPath
{
  /** From the root (index 0) to the widget the path leads to (the last entry). */
  TArray<FArrangedWidget> Widgets;

  bool IsValid() const { return Widgets.Num() > 0; }
  const FArrangedWidget& GetLastWidget() const { return Widgets.Last(); }
  /** The index of Widget on the path, or INDEX_NONE. */
  int32 FindIndexOf(const SWidget* Widget) const;
  bool ContainsWidget(const SWidget* Widget) const { return FindIndexOf(Widget) != INDEX_NONE; }
};

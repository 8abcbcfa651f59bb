// FArrangedChildren: the children a widget arranged, each with its geometry, filtered by
// visibility: the painting and hit-testing pass asks only for painted children (filter Visible),
// while a pass that needs every arranged child asks with EVisibility::All.
#pragma once

#include "Containers/Array.h"
#include "Layout/ArrangedWidget.h"
#include "Layout/Visibility.h"

class FArrangedChildren
{
public:
  explicit FArrangedChildren(EVisibility InVisibilityFilter) : VisibilityFilter(InVisibilityFilter) {}

  /** Whether a child of this visibility belongs in the list. Collapsed children never do. */
  bool Accepts(EVisibility InVisibility) const
  {
    if (InVisibility == EVisibility::Collapsed)
    {
      return false;
    }
    return VisibilityFilter == EVisibility::All || InVisibility.IsVisible();
  }

  /** Adds the arranged child when its visibility passes the filter. */
  void AddWidget(EVisibility VisibilityOverride, const FArrangedWidget& InWidgetGeometry)
  {
    if (Accepts(VisibilityOverride))
    {
      Array.Add(InWidgetGeometry);
    }
  }
  /** As above with the child's own visibility. */
  void AddWidget(const FArrangedWidget& InWidgetGeometry);

  EVisibility GetFilter() const { return VisibilityFilter; }
  int32 Num() const { return Array.Num(); }
  FArrangedWidget& operator[](int32 Index) { return Array[Index]; }
  const FArrangedWidget& operator[](int32 Index) const { return Array[Index]; }
  FArrangedWidget& Last() { return Array.Last(); }
  const TArray<FArrangedWidget>& GetInternalArray() const { return Array; }

  auto begin() { return Array.begin(); }
  auto end() { return Array.end(); }
  auto begin() const { return Array.begin(); }
  auto end() const { return Array.end(); }

private:
  EVisibility VisibilityFilter;
  TArray<FArrangedWidget> Array;
};

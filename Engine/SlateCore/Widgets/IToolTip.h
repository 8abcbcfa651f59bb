// What the application needs of a tool tip: a widget to show while the pointer rests on the widget
// that owns it.
#pragma once

#include "Templates/SharedPointer.h"

class SWidget;

class IToolTip
{
public:
  virtual ~IToolTip() = default;

  virtual TSharedRef<SWidget> AsWidget() = 0;
  virtual TSharedRef<SWidget> GetContentWidget() = 0;
  virtual void SetContentWidget(const TSharedRef<SWidget>& InContentWidget) = 0;
  /** An empty tool tip is never shown. */
  virtual bool IsEmpty() const = 0;
  virtual bool IsInteractive() const = 0;
  virtual void OnOpening() = 0;
  virtual void OnClosed() = 0;
};

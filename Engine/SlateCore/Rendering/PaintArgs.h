// FPaintArgs: what every widget's paint receives besides its geometry: the frame's time and the
// widget whose paint called it.
#pragma once

#include "HAL/Platform.h"

class SWidget;

class FPaintArgs
{
public:
  FPaintArgs(double InCurrentTime, float InDeltaTime) : CurrentTime(InCurrentTime), DeltaTime(InDeltaTime) {}

  FPaintArgs WithNewParent(const SWidget* InParent) const
  {
    FPaintArgs Args(*this);
    Args.Parent = InParent;
    return Args;
  }

  double GetCurrentTime() const { return CurrentTime; }
  float GetDeltaTime() const { return DeltaTime; }
  const SWidget* GetParentWidget() const { return Parent; }

private:
  double CurrentTime = 0.0;
  float DeltaTime = 0.0f;
  const SWidget* Parent = nullptr;
};

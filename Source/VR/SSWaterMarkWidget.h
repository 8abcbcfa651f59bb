// SSWaterMarkWidget: the watermark picture of the game's style, centred in its own box. The HUD
// places it Hidden in the lower right corner; it handles no input.
#pragma once

#include "VR.h"

#include "SlateBasics.h"

class SSWaterMarkWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SSWaterMarkWidget) {}
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);
};

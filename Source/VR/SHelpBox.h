// SHelpBox: the help overlay, a help picture over the HUD with two buttons that close it.
#pragma once

#include "VR.h"

#include "SlateBasics.h"

class SHUDWidget;

class SHelpBox : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SHelpBox) : _HUDWidget(nullptr) {}
    /** The owning root overlay (not owned). */
    SLATE_ARGUMENT(SHUDWidget*, HUDWidget)
  SLATE_END_ARGS()

  ~SHelpBox() override;

  void Construct(const FArguments& InArgs);

  /** Hides the overlay through the tool bar; nothing is stored. */
  FReply OnCloseClicked();

  SHUDWidget* HUDWidget = nullptr;
};

// The text button of a dialog, in the confirming or the declining style of the global style.
#pragma once

#include "VR.h"

#include "SlateBasics.h"

/** A dialog button showing Label: bConfirm picks the "yes" style, else the "no" style. */
TSharedRef<SButton> MakeDialogButton(bool bConfirm, const FString& Label, const FOnClicked& OnClicked,
                                     EVisibility Visibility = EVisibility::Visible);

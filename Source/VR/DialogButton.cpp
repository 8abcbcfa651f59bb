/*
 * Builds a dialog's text button, with bConfirm choosing the button style and the text style
 * together.
 */
#include "DialogButton.h"

#include "GlobalStyleSet.h"

TSharedRef<SButton> MakeDialogButton(bool bConfirm, const FString& Label, const FOnClicked& OnClicked,
                                     EVisibility Visibility)
{
  // A reference, not a copy, because the button keeps pointers into this record.
  const FGlobalStyle& Style = GetGlobalStyle();
  return SNew(SButton)
      .ButtonStyle(bConfirm ? &Style.DialogButtonYes : &Style.DialogButtonNo)
      .TextStyle(bConfirm ? &Style.DialogButtonYesText : &Style.DialogButtonNoText)
      .Text(FText::FromString(Label))
      .OnClicked(OnClicked)
      .Visibility(Visibility);
}

// SARToolTipButton: the image button of the panels. Its one child is an SButton that draws only its
// style's images; the tip is a widget the creating panel places in its own layout, which the button
// hides when built, shows while the pointer is over it and hides again when the pointer leaves.
#pragma once

#include "VR.h"

#include "SlateBasics.h"
#include "UObject/WeakObjectPtr.h"

class SARToolTipButton : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SARToolTipButton) : _ButtonStyle(nullptr), _ToolTipWidget(), _OwnerObject() {}
    /** Style of the inner button; the default button style when none is given. */
    SLATE_STYLE_ARGUMENT(FButtonStyle, ButtonStyle)
    SLATE_EVENT(FOnClicked, OnClicked)
    /** The tip, placed by the creator; may be null. */
    SLATE_ARGUMENT(TSharedPtr<SWidget>, ToolTipWidget)
    /** Kept for the creator and passed on unchanged. */
    SLATE_ARGUMENT(TWeakObjectPtr<UObject>, OwnerObject)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** The click of the inner button: the creator's reply, or Unhandled when nothing is bound. */
  FReply OnButtonClicked();

  void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  void OnMouseLeave(const FPointerEvent& MouseEvent) override;

  /** Hides (true) or shows (false) the tip at once. */
  void SetToolTipHidden(bool bHidden);

  const TWeakObjectPtr<UObject>& GetOwnerObject() const { return OwnerObject; }

private:
  FOnClicked OnClicked;
  TSharedPtr<SWidget> ToolTipWidget;
  TWeakObjectPtr<UObject> OwnerObject;
};

// FReply: a widget's answer to an event. Handled stops the event from bubbling further up (and from
// reaching the game); the reply may also ask the application to capture or release the mouse and
// to move keyboard focus.
#pragma once

#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"

class SWidget;

class FReply
{
public:
  static FReply Handled() { return FReply(true); }
  static FReply Unhandled() { return FReply(false); }

  bool IsEventHandled() const { return bIsHandled; }

  /** All further mouse events go to InMouseCaptor until the capture is released. */
  FReply& CaptureMouse(const TSharedRef<SWidget>& InMouseCaptor)
  {
    MouseCaptor = InMouseCaptor;
    bReleaseMouseCapture = false;
    return *this;
  }
  FReply& ReleaseMouseCapture()
  {
    MouseCaptor.Reset();
    bReleaseMouseCapture = true;
    return *this;
  }

  /** Moves keyboard focus to GiveMeFocus. */
  FReply& SetUserFocus(const TSharedRef<SWidget>& GiveMeFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly)
  {
    FocusRecipient = GiveMeFocus;
    FocusChangeReason = ReasonFocusIsChanging;
    bReleaseUserFocus = false;
    return *this;
  }
  FReply& SetKeyboardFocus(const TSharedRef<SWidget>& GiveMeFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly)
  {
    return SetUserFocus(GiveMeFocus, ReasonFocusIsChanging);
  }
  /** Takes keyboard focus away from every widget. */
  FReply& ClearUserFocus()
  {
    FocusRecipient.Reset();
    FocusChangeReason = EFocusCause::Cleared;
    bReleaseUserFocus = true;
    return *this;
  }

  const TSharedPtr<SWidget>& GetMouseCaptor() const { return MouseCaptor; }
  bool ShouldReleaseMouse() const { return bReleaseMouseCapture; }
  const TSharedPtr<SWidget>& GetUserFocusRecepient() const { return FocusRecipient; }
  bool ShouldReleaseUserFocus() const { return bReleaseUserFocus; }
  EFocusCause GetFocusCause() const { return FocusChangeReason; }

private:
  explicit FReply(bool bInIsHandled) : bIsHandled(bInIsHandled) {}

  TSharedPtr<SWidget> MouseCaptor;
  TSharedPtr<SWidget> FocusRecipient;
  EFocusCause FocusChangeReason = EFocusCause::SetDirectly;
  bool bIsHandled = false;
  bool bReleaseMouseCapture = false;
  bool bReleaseUserFocus = false;
};

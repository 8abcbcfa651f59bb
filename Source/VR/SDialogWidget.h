// SDialogWidget: the one message layer of the user interface. A panel hands it prepared content,
// which it shows centred over a full-size background until a panel hides it or, for the timed
// shows, until its auto-hide timer fires; while visible it swallows pointer clicks.
#pragma once

#include "VR.h"

#include "SlateBasics.h"

class SDialogWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SDialogWidget) {}
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** Shows Content until something hides the dialog. */
  void ShowContent(const TSharedRef<SWidget>& Content);
  /** Shows Content and hides the dialog again after Seconds. */
  void ShowContentFor(const TSharedRef<SWidget>& Content, float Seconds);
  /** As ShowContentFor; Callback (replacing any kept one) runs when the dialog hides. */
  void ShowContentWithCallback(const TSharedRef<SWidget>& Content, float Seconds, FSimpleDelegate Callback);
  /** Hides the dialog at once and runs and clears HideCallback. */
  void Hide();

  EActiveTimerReturnType OnAutoHideTimer(double InCurrentTime, float InDeltaTime);

  FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

  const TSharedPtr<SBox>& GetContentBox() const { return ContentBox; }

  /** Runs once when the dialog next hides. */
  FSimpleDelegate HideCallback;

private:
  void PutContent(const TSharedRef<SWidget>& Content);
  void StartAutoHide(float Seconds);
  void CancelAutoHide();
  void HideAndRunCallback();

  TSharedPtr<SBox> ContentBox;
  /** The pending auto-hide, so that a later show or Hide can cancel it. */
  TSharedPtr<FActiveTimerHandle> AutoHideTimer;
};

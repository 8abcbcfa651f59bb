/*
 * Shows one piece of content at a time and takes it away again by hand or by timer. Every show
 * goes through PutContent, which drops a pending timer before a new one can start. Both ways of
 * hiding, Hide and OnAutoHideTimer, end in HideAndRunCallback, so a kept callback runs whichever
 * comes first.
 */
#include "SDialogWidget.h"

#include "GlobalStyleSet.h"

void SDialogWidget::Construct(const FArguments&)
{
  ChildSlot
  [
    SNew(SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Fill)
    [
      SNew(SImage).Image(&GetGlobalStyle().DialogBg)
    ]
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)
    [
      SAssignNew(ContentBox, SBox)
    ]
  ];
}

void SDialogWidget::PutContent(const TSharedRef<SWidget>& Content)
{
  check(ContentBox.IsValid());
  // A timer of an earlier show must not hide this content or run its callback early.
  CancelAutoHide();
  ContentBox->SetContent(Content);
  SetVisibility(EVisibility::Visible);
}

void SDialogWidget::ShowContent(const TSharedRef<SWidget>& Content)
{
  PutContent(Content);
}

void SDialogWidget::ShowContentFor(const TSharedRef<SWidget>& Content, float Seconds)
{
  PutContent(Content);
  StartAutoHide(Seconds);
}

void SDialogWidget::ShowContentWithCallback(const TSharedRef<SWidget>& Content, float Seconds, FSimpleDelegate Callback)
{
  PutContent(Content);
  HideCallback = std::move(Callback);
  StartAutoHide(Seconds);
}

void SDialogWidget::StartAutoHide(float Seconds)
{
  AutoHideTimer = RegisterActiveTimer(Seconds, FWidgetActiveTimerDelegate::CreateSP(this, &SDialogWidget::OnAutoHideTimer));
}

void SDialogWidget::CancelAutoHide()
{
  if (AutoHideTimer.IsValid())
  {
    UnRegisterActiveTimer(AutoHideTimer.ToSharedRef());
    AutoHideTimer.Reset();
  }
}

void SDialogWidget::Hide()
{
  CancelAutoHide();
  HideAndRunCallback();
}

EActiveTimerReturnType SDialogWidget::OnAutoHideTimer(double, float)
{
  // The handle is dropped before the callback runs, because the callback may show new content:
  // PutContent would then unregister this running timer, and a reset afterwards would lose the new
  // timer's handle.
  AutoHideTimer.Reset();
  HideAndRunCallback();
  return EActiveTimerReturnType::Stop;
}

void SDialogWidget::HideAndRunCallback()
{
  SetVisibility(EVisibility::Hidden);
  // Taken out first, so that a callback which shows the dialog again keeps its new callback.
  FSimpleDelegate Callback = std::move(HideCallback);
  // The move alone is not relied on to leave the member unbound; unbinding it keeps the callback
  // to a single run.
  HideCallback.Unbind();
  Callback.ExecuteIfBound();
}

FReply SDialogWidget::OnMouseButtonDown(const FGeometry&, const FPointerEvent&)
{
  return FReply::Handled();
}

FReply SDialogWidget::OnMouseButtonUp(const FGeometry&, const FPointerEvent&)
{
  return FReply::Handled();
}

/*
 * Adds a pressed state to a border, which picks its brush and padding. A left press sets the state
 * and captures the mouse, so the release arrives here even after the cursor has moved off; it
 * clicks only when it ends over the button. Press and Release act only on a change of state, which
 * keeps their events paired however the press ends.
 */
#include "Widgets/Input/SButton.h"

#include "Widgets/Text/STextBlock.h"

void SButton::Construct(const FArguments& InArgs)
{
  SetButtonStyle(InArgs._ButtonStyle);
  ContentPadding = InArgs._ContentPadding;
  OnClicked = InArgs._OnClicked;
  OnPressed = InArgs._OnPressed;
  OnReleased = InArgs._OnReleased;

  TSharedRef<SWidget> Content = InArgs._Content.Widget;
  // Text is used only when no content was given.
  if (Content == SNullWidget::NullWidget && InArgs._Text.IsSet())
  {
    Content = SNew(STextBlock).Text(InArgs._Text).TextStyle(InArgs._TextStyle);
  }

  SBorder::Construct(SBorder::FArguments()
                         .BorderImage(this, &SButton::GetBorder)
                         .Padding(this, &SButton::GetCombinedPadding)
                         .HAlign(InArgs._HAlign)
                         .VAlign(InArgs._VAlign)[Content]);
}

const FSlateBrush* SButton::GetBorder() const
{
  // The order sets the priority: a button disabled while held shows Disabled although bIsPressed
  // is still true.
  if (!IsEnabled())
  {
    return &Style->Disabled;
  }
  if (bIsPressed)
  {
    return &Style->Pressed;
  }
  if (IsHovered())
  {
    return &Style->Hovered;
  }
  return &Style->Normal;
}

FMargin SButton::GetCombinedPadding() const
{
  return ContentPadding.Get() + (bIsPressed ? Style->PressedPadding : Style->NormalPadding);
}

FVector2D SButton::ComputeDesiredSize() const
{
  if (ChildSlot.GetWidget() == SNullWidget::NullWidget)
  {
    return Style->Normal.ImageSize;
  }
  return SBorder::ComputeDesiredSize();
}

FReply SButton::OnMouseButtonDown(const FGeometry&, const FPointerEvent& MouseEvent)
{
  if (!IsEnabled() || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
  {
    return FReply::Unhandled();
  }
  Press();
  return FReply::Handled().CaptureMouse(AsShared());
}

FReply SButton::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
  if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bIsPressed)
  {
    return FReply::Unhandled();
  }
  // Comes before the click, so OnReleased runs ahead of OnClicked and a capture lost inside the
  // handler finds nothing left to release.
  Release();
  FReply Reply = FReply::Handled();
  if (IsEnabled() && MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition()) && OnClicked.IsBound())
  {
    Reply = OnClicked.Execute();
  }
  if (!Reply.IsEventHandled())
  {
    // An unhandled reply is not applied by the application, so the capture ends here.
    if (HasMouseCapture())
    {
      FSlateApplication::Get().ReleaseMouseCapture();
    }
    return Reply;
  }
  // A handler whose reply names a captor keeps that request; otherwise the capture taken on the
  // press is given back.
  if (!Reply.GetMouseCaptor().IsValid())
  {
    Reply.ReleaseMouseCapture();
  }
  return Reply;
}

void SButton::OnMouseCaptureLost()
{
  // Ends a press without a click; after a normal release this does nothing.
  Release();
}

void SButton::Press()
{
  if (!bIsPressed)
  {
    bIsPressed = true;
    OnPressed.ExecuteIfBound();
  }
}

void SButton::Release()
{
  if (bIsPressed)
  {
    bIsPressed = false;
    OnReleased.ExecuteIfBound();
  }
}

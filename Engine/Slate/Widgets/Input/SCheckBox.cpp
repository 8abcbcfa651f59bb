/*
 * Builds the box-and-label row and turns a left press and release into a toggle. Construct binds
 * the image and the label padding to getters, so state, hover, press and style are read afresh.
 * bIsPressed links the press to its release, and it is set only while the box is enabled.
 */
#include "Widgets/Input/SCheckBox.h"

#include "Widgets/Images/SImage.h"
#include "Widgets/SBoxPanel.h"

void SCheckBox::Construct(const FArguments& InArgs)
{
  SetStyle(InArgs._Style);
  IsCheckboxChecked = InArgs._IsChecked;
  OnCheckStateChanged = InArgs._OnCheckStateChanged;
  PaddingOverride = InArgs._Padding;

  ChildSlot[SNew(SHorizontalBox) +
            SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SImage).Image(this, &SCheckBox::GetCheckImage)] +
            SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(TAttribute<FMargin>::Create(this, &SCheckBox::GetPadding))
                [InArgs._Content.Widget]];
}

void SCheckBox::ToggleCheckedState()
{
  // Undetermined counts as not checked, so a toggle takes it to Checked.
  const ECheckBoxState NewState =
      IsCheckboxChecked.Get() == ECheckBoxState::Checked ? ECheckBoxState::Unchecked : ECheckBoxState::Checked;
  // Setting a bound attribute would replace the owner's getter with a fixed value.
  if (!IsCheckboxChecked.IsBound())
  {
    IsCheckboxChecked.Set(NewState);
  }
  OnCheckStateChanged.ExecuteIfBound(NewState);
}

const FSlateBrush* SCheckBox::GetCheckImage() const
{
  switch (IsCheckboxChecked.Get())
  {
  case ECheckBoxState::Checked:
    // A press outranks hover here and in the other two states.
    return bIsPressed ? &Style->CheckedPressedImage : IsHovered() ? &Style->CheckedHoveredImage : &Style->CheckedImage;
  case ECheckBoxState::Undetermined:
    return bIsPressed ? &Style->UndeterminedPressedImage : IsHovered() ? &Style->UndeterminedHoveredImage : &Style->UndeterminedImage;
  case ECheckBoxState::Unchecked:
  default:
    return bIsPressed ? &Style->UncheckedPressedImage : IsHovered() ? &Style->UncheckedHoveredImage : &Style->UncheckedImage;
  }
}

FReply SCheckBox::OnMouseButtonDown(const FGeometry&, const FPointerEvent& MouseEvent)
{
  if (!IsEnabled() || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
  {
    return FReply::Unhandled();
  }
  bIsPressed = true;
  // The capture brings the release here even when the pointer has left the box, where it cancels
  // the click.
  return FReply::Handled().CaptureMouse(AsShared());
}

FReply SCheckBox::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
  if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bIsPressed)
  {
    return FReply::Unhandled();
  }
  bIsPressed = false;
  if (IsEnabled() && MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition()))
  {
    ToggleCheckedState();
  }
  return FReply::Handled().ReleaseMouseCapture();
}

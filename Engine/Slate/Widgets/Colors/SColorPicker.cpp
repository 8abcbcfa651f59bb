/*
 * Builds a colour editor whose preview and spin boxes read TargetColor instead of keeping a colour
 * of their own. Edits go through SetNewTargetColor, which stores the colour only when the
 * attribute is unbound and then tells the listener; a bound attribute changes only if its owner
 * takes up the committed value. OK has nothing left to commit, as edits were sent when they
 * happened.
 */
#include "Widgets/Colors/SColorPicker.h"

#include "Widgets/Images/SImage.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

void SColorPicker::Construct(const FArguments& InArgs)
{
  TargetColor = InArgs._TargetColorAttribute;
  OnColorCommitted = InArgs._OnColorCommitted;
  ParentWindow = InArgs._ParentWindow;
  OldColor = TargetColor.Get();
  // The brush is a member because SImage holds it by pointer; a local would dangle after
  // Construct.
  PreviewBrush.ImageSize = FVector2D(64.0f, 64.0f);

  static const TCHAR* const ChannelNames[] = {u"R", u"G", u"B", u"A"};
  // UseAlpha is read only here, so a later change adds or removes no box.
  const int32 NumChannels = InArgs._UseAlpha.Get() ? 4 : 3;
  TSharedRef<SVerticalBox> Channels = SNew(SVerticalBox);
  for (int32 Channel = 0; Channel < NumChannels; ++Channel)
  {
    TSharedPtr<SSpinBox<float>> Box;
    Channels->AddSlot().AutoHeight().Padding(2.0f)
        [SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth().Padding(0.0f, 0.0f, 4.0f, 0.0f)[SNew(STextBlock).Text(ChannelNames[Channel])] +
         SHorizontalBox::Slot().FillWidth(1.0f)[SAssignNew(Box, SSpinBox<float>)
                                                    .MinValue(0.0f)
                                                    .MaxValue(1.0f)
                                                    .MinSliderValue(0.0f)
                                                    .MaxSliderValue(1.0f)
                                                    .MinDesiredWidth(120.0f)
                                                    .Value(this, &SColorPicker::GetChannel, Channel)
                                                    .OnValueChanged(this, &SColorPicker::OnChannelChanged, Channel)]];
    // SAssignNew fills Box while the row above is built, so this must come after it.
    ChannelBoxes.Add(Box.ToSharedRef());
  }

  ChildSlot[SNew(SVerticalBox) +
            SVerticalBox::Slot().AutoHeight().Padding(4.0f)[SNew(SImage).Image(&PreviewBrush).ColorAndOpacity_Lambda([this] {
              return FSlateColor(TargetColor.Get());
            })] +
            SVerticalBox::Slot().AutoHeight()[Channels] +
            SVerticalBox::Slot().AutoHeight().Padding(4.0f)
                [SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[SNew(SButton).Text(u"OK").OnClicked(this, &SColorPicker::OnOkClicked)] +
                 SHorizontalBox::Slot().AutoWidth()[SNew(SButton).Text(u"Cancel").OnClicked(this, &SColorPicker::OnCancelClicked)]]];
}

float SColorPicker::GetChannel(int32 Channel) const
{
  const FLinearColor Color = TargetColor.Get();
  const float Values[] = {Color.R, Color.G, Color.B, Color.A};
  // The clamp keeps the index inside the array: -1 reads red and 7 reads alpha.
  return Values[FMath::Clamp(Channel, 0, 3)];
}

void SColorPicker::SetNewTargetColor(const FLinearColor& NewColor)
{
  if (!TargetColor.IsBound())
  {
    TargetColor.Set(NewColor);
  }
  OnColorCommitted.ExecuteIfBound(NewColor);
}

void SColorPicker::OnChannelChanged(float NewValue, int32 Channel)
{
  // Starting from the whole colour carries the other channels along: (0.2, 0.4, 0.6, 1) with
  // channel 1 set to 0.9 commits (0.2, 0.9, 0.6, 1).
  FLinearColor Color = TargetColor.Get();
  float* const Values[] = {&Color.R, &Color.G, &Color.B, &Color.A};
  *Values[FMath::Clamp(Channel, 0, 3)] = NewValue;
  SetNewTargetColor(Color);
}

FReply SColorPicker::OnOkClicked()
{
  CloseParentWindow();
  return FReply::Handled();
}

FReply SColorPicker::OnCancelClicked()
{
  SetNewTargetColor(OldColor);
  CloseParentWindow();
  return FReply::Handled();
}

void SColorPicker::CloseParentWindow()
{
  // Pin gives null when no window was passed or it is already destroyed; nothing is closed then.
  if (const TSharedPtr<SWindow> Window = ParentWindow.Pin())
  {
    Window->RequestDestroyWindow();
  }
}

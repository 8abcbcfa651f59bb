/*
 * Runs a one-line edit from focus to commit. Gaining focus copies the current text into EditText
 * and sets bEditing; the key handlers then change only that copy, reporting each change. Enter or
 * the loss of focus ends in Commit, which clears bEditing, so whichever comes first commits and
 * the other finds no edit. Painting and measuring both go through GetText and so follow the edit
 * as it grows.
 */
#include "Widgets/Input/SEditableTextBox.h"

void SEditableTextBox::Construct(const FArguments& InArgs)
{
  SetStyle(InArgs._Style);
  BoundText = InArgs._Text;
  HintText = InArgs._HintText;
  Font = InArgs._Font;
  IsReadOnly = InArgs._IsReadOnly;
  MinDesiredWidth = InArgs._MinDesiredWidth;
  OnTextChanged = InArgs._OnTextChanged;
  OnTextCommitted = InArgs._OnTextCommitted;
}

FText SEditableTextBox::GetText() const
{
  return bEditing ? FText::FromString(EditText) : BoundText.Get();
}

FReply SEditableTextBox::OnFocusReceived(const FGeometry&, const FFocusEvent&)
{
  // A read-only box starts no edit, and a second focus event during an edit must not overwrite
  // what was typed.
  if (!bEditing && !IsReadOnly.Get())
  {
    bEditing = true;
    // From here on the box shows this copy, so a bound getter that changes its answer is not seen
    // until the edit ends.
    EditText = BoundText.Get().ToString();
  }
  return FReply::Handled();
}

void SEditableTextBox::OnFocusLost(const FFocusEvent& InFocusEvent)
{
  if (bEditing)
  {
    Commit(InFocusEvent.GetCause() == EFocusCause::Cleared ? ETextCommit::OnCleared : ETextCommit::OnUserMovedFocus);
  }
}

FReply SEditableTextBox::OnMouseButtonDown(const FGeometry&, const FPointerEvent& MouseEvent)
{
  // The application moves focus here on the press; the box keeps the click from the widgets behind.
  if (!IsEnabled() || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
  {
    return FReply::Unhandled();
  }
  return FReply::Handled();
}

FReply SEditableTextBox::OnKeyChar(const FGeometry&, const FCharacterEvent& InCharacterEvent)
{
  const TCHAR Character = InCharacterEvent.GetCharacter();
  // Characters below the space are control codes, such as those of Backspace and Enter, which
  // OnKeyDown deals with as keys.
  if (!bEditing || Character < TCHAR(' '))
  {
    return FReply::Unhandled();
  }
  EditText.AppendChar(Character);
  OnTextChanged.ExecuteIfBound(FText::FromString(EditText));
  return FReply::Handled();
}

FReply SEditableTextBox::OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent)
{
  if (!bEditing)
  {
    return FReply::Unhandled();
  }
  const FKey Key = InKeyEvent.GetKey();
  if (Key == EKeys::BackSpace)
  {
    // Backspace on empty text is still handled but reports no change.
    if (EditText.Len() > 0)
    {
      EditText = EditText.LeftChop(1);
      OnTextChanged.ExecuteIfBound(FText::FromString(EditText));
    }
    return FReply::Handled();
  }
  if (Key == EKeys::Enter)
  {
    // Committing before the reply gives up focus makes the reason OnEnter; the OnFocusLost that
    // follows finds bEditing false and does nothing.
    Commit(ETextCommit::OnEnter);
    return FReply::Handled().ClearUserFocus();
  }
  return FReply::Unhandled();
}

void SEditableTextBox::Commit(ETextCommit::Type CommitType)
{
  // The edit ends before the handler runs, so a focus change the handler causes commits nothing twice.
  bEditing = false;
  const FText Committed = FText::FromString(EditText);
  // The text is stored before the handler runs, so a SetText made by the handler stands.
  if (!BoundText.IsBound())
  {
    BoundText.Set(Committed);
  }
  OnTextCommitted.ExecuteIfBound(Committed, CommitType);
}

const FSlateBrush* SEditableTextBox::GetBackground() const
{
  // Read-only outranks focus, and focus outranks hover.
  if (IsReadOnly.Get())
  {
    return &Style->BackgroundImageReadOnly;
  }
  if (HasKeyboardFocus())
  {
    return &Style->BackgroundImageFocused;
  }
  return IsHovered() ? &Style->BackgroundImageHovered : &Style->BackgroundImageNormal;
}

int32 SEditableTextBox::OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                                bool bParentEnabled) const
{
  const ESlateDrawEffect::Type Effect = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
  const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
  FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), GetBackground(), MyClippingRect, Effect,
                             Style->BackgroundColor.GetColor(InWidgetStyle) * Tint);

  const FMargin& Padding = Style->Padding;
  const FVector2D Size = AllottedGeometry.GetLocalSize();
  // The text area is the box less its padding, never negative: with 4 on each side, a width of 100
  // leaves 92, and a width of 6 gives 0 instead of -2.
  const FPaintGeometry TextGeometry = AllottedGeometry.ToPaintGeometry(
      FVector2D(Padding.Left, Padding.Top),
      FVector2D(FMath::Max(0.0f, Size.X - Padding.Left - Padding.Right), FMath::Max(0.0f, Size.Y - Padding.Top - Padding.Bottom)));
  const FText Shown = GetText();
  // An edit emptied by Backspace stays blank; the hint returns only after the edit ends.
  if (Shown.IsEmpty() && !bEditing && !HintText.Get().IsEmpty())
  {
    FSlateDrawElement::MakeText(OutDrawElements, LayerId + 1, TextGeometry, HintText.Get(), GetFont(), MyClippingRect, Effect,
                                Style->ForegroundColor.GetColor(InWidgetStyle) * Tint * FLinearColor(1.0f, 1.0f, 1.0f, 0.35f));
  }
  else
  {
    FSlateDrawElement::MakeText(OutDrawElements, LayerId + 1, TextGeometry, Shown, GetFont(), MyClippingRect, Effect,
                                Style->ForegroundColor.GetColor(InWidgetStyle) * Tint);
  }
  // The text lies one layer above the background, and the highest layer used is returned so that
  // later drawing can go on top.
  return LayerId + 1;
}

FVector2D SEditableTextBox::ComputeDesiredSize() const
{
  const FSlateFontMeasure& Measure = FSlateApplication::Get().GetFontMeasureService();
  const FSlateFontInfo FontInfo = GetFont();
  const FVector2D TextSize = Measure.Measure(GetText().ToString(), FontInfo);
  const FMargin& Padding = Style->Padding;
  // The character height keeps an empty box one line tall: with a height of 12 and padding of 2
  // above and below, it asks for 16. The hint is not measured.
  return FVector2D(FMath::Max(MinDesiredWidth.Get(), TextSize.X + Padding.Left + Padding.Right),
                   FMath::Max(TextSize.Y, Measure.GetMaxCharacterHeight(FontInfo)) + Padding.Top + Padding.Bottom);
}

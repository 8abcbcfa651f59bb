// SEditableTextBox: one line of text the user edits. A click gives it keyboard focus and starts an
// edit of the current text; typed characters go to the end, Backspace removes the last one. Enter
// commits the edit (ETextCommit::OnEnter) and gives up focus; losing focus otherwise commits it too
// (OnUserMovedFocus, or OnCleared when focus was cleared), once per edit. When Text is bound the box
// shows the getter's text again after the commit; otherwise it keeps the committed text.
#pragma once

#include "SlateCore.h"
#include "Styling/SlateWidgetStyles.h"

DECLARE_DELEGATE_OneParam(FOnTextChanged, const FText&);
DECLARE_DELEGATE_TwoParams(FOnTextCommitted, const FText&, ETextCommit::Type);

class SEditableTextBox : public SLeafWidget
{
public:
  SLATE_BEGIN_ARGS(SEditableTextBox) : _Style(&FEditableTextBoxStyle::GetDefault()), _Text(), _HintText(), _IsReadOnly(false), _MinDesiredWidth(0.0f) {}
    SLATE_STYLE_ARGUMENT(FEditableTextBoxStyle, Style)
    SLATE_TEXT_ATTRIBUTE(Text)
    /** Shown greyed while the text is empty and the box is not being edited. */
    SLATE_TEXT_ATTRIBUTE(HintText)
    SLATE_ATTRIBUTE(FSlateFontInfo, Font)
    SLATE_ATTRIBUTE(bool, IsReadOnly)
    SLATE_ATTRIBUTE(float, MinDesiredWidth)
    SLATE_EVENT(FOnTextChanged, OnTextChanged)
    SLATE_EVENT(FOnTextCommitted, OnTextCommitted)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** What the box shows: the edit while editing, else the text. */
  FText GetText() const;
  /** Replaces the text or its getter; reports nothing. */
  void SetText(const TAttribute<FText>& InText) { BoundText = InText; }
  void SetHintText(const TAttribute<FText>& InHintText) { HintText = InHintText; }
  void SetStyle(const FEditableTextBoxStyle* InStyle) { Style = InStyle ? InStyle : &FEditableTextBoxStyle::GetDefault(); }
  bool IsEditing() const { return bEditing; }

  bool SupportsKeyboardFocus() const override { return !IsReadOnly.Get(); }
  FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) override;
  void OnFocusLost(const FFocusEvent& InFocusEvent) override;
  FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) override;
  FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

protected:
  int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect,
                FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                bool bParentEnabled) const override;
  FVector2D ComputeDesiredSize() const override;

private:
  FSlateFontInfo GetFont() const { return Font.IsSet() ? Font.Get() : Style->Font; }
  const FSlateBrush* GetBackground() const;
  void Commit(ETextCommit::Type CommitType);

  const FEditableTextBoxStyle* Style = &FEditableTextBoxStyle::GetDefault();
  TAttribute<FText> BoundText;
  TAttribute<FText> HintText;
  TAttribute<FSlateFontInfo> Font;
  TAttribute<bool> IsReadOnly;
  TAttribute<float> MinDesiredWidth;
  FOnTextChanged OnTextChanged;
  FOnTextCommitted OnTextCommitted;
  bool bEditing = false;
  FString EditText;
};

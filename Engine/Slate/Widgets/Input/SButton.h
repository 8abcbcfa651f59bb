// SButton: a border whose image follows the pointer (its style's normal, hovered, pressed and
// disabled brushes) around one child, or around a text when Text is given. A left-button press
// captures the mouse; the release over the button is a click, which runs OnClicked and answers with
// its reply (a bound OnClicked that answers Unhandled lets the click go on to the widgets beneath).
#pragma once

#include "Framework/SlateDelegates.h"
#include "SlateCore.h"
#include "Widgets/Layout/SBorder.h"

class SButton : public SBorder
{
public:
  SLATE_BEGIN_ARGS(SButton)
      : _Content(), _ButtonStyle(&FButtonStyle::GetDefault()), _TextStyle(&FTextBlockStyle::GetDefault()), _HAlign(HAlign_Fill),
        _VAlign(VAlign_Fill), _ContentPadding(FMargin(4.0f, 2.0f)), _Text()
  {
  }
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_STYLE_ARGUMENT(FButtonStyle, ButtonStyle)
    /** The style of the text made for the Text argument. */
    SLATE_STYLE_ARGUMENT(FTextBlockStyle, TextStyle)
    SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
    SLATE_ARGUMENT(EVerticalAlignment, VAlign)
    SLATE_ATTRIBUTE(FMargin, ContentPadding)
    /** When set and no content is given, the button shows this text. */
    SLATE_TEXT_ATTRIBUTE(Text)
    SLATE_EVENT(FOnClicked, OnClicked)
    SLATE_EVENT(FSimpleDelegate, OnPressed)
    SLATE_EVENT(FSimpleDelegate, OnReleased)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** The style must outlive the button; null takes the default style. */
  void SetButtonStyle(const FButtonStyle* InButtonStyle) { Style = InButtonStyle ? InButtonStyle : &FButtonStyle::GetDefault(); }
  const FButtonStyle* GetButtonStyle() const { return Style; }
  void SetContentPadding(const TAttribute<FMargin>& InContentPadding) { ContentPadding = InContentPadding; }
  void SetOnClicked(const FOnClicked& InOnClicked) { OnClicked = InOnClicked; }

  bool IsPressed() const { return bIsPressed; }
  /** The brush drawn now: disabled, pressed, hovered or normal. */
  const FSlateBrush* GetBorder() const;

  FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
  void OnMouseCaptureLost() override;

protected:
  /** Without content, the button wants the size of its normal image. */
  FVector2D ComputeDesiredSize() const override;

private:
  FMargin GetCombinedPadding() const;
  void Press();
  void Release();

  const FButtonStyle* Style = &FButtonStyle::GetDefault();
  TAttribute<FMargin> ContentPadding;
  FOnClicked OnClicked;
  FSimpleDelegate OnPressed;
  FSimpleDelegate OnReleased;
  bool bIsPressed = false;
};

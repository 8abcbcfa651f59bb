// SToolTip: what the application shows while the pointer rests on a widget: a text, or any content
// (a picture at a fixed size, say) inside a border.
#pragma once

#include "SlateCore.h"
#include "Widgets/Layout/SBorder.h"

class SToolTip : public SCompoundWidget, public IToolTip
{
public:
  SLATE_BEGIN_ARGS(SToolTip) : _Text(), _Content(), _BorderImage(nullptr), _IsInteractive(false) {}
    SLATE_TEXT_ATTRIBUTE(Text)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_ATTRIBUTE(const FSlateBrush*, BorderImage)
    SLATE_ATTRIBUTE(bool, IsInteractive)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  TSharedRef<SWidget> AsWidget() override { return AsShared(); }
  TSharedRef<SWidget> GetContentWidget() override { return WidgetContent; }
  void SetContentWidget(const TSharedRef<SWidget>& InContentWidget) override;
  /** Empty: no content and no text. */
  bool IsEmpty() const override;
  bool IsInteractive() const override { return bInteractive.Get(); }
  void OnOpening() override {}
  void OnClosed() override {}

  FText GetTextTooltip() const { return TextContent.Get(); }

private:
  TAttribute<FText> TextContent;
  TSharedRef<SWidget> WidgetContent = SNullWidget::NullWidget;
  TAttribute<bool> bInteractive;
  TSharedPtr<SBorder> Border;
};

/*
 * Fills a tool tip's border with the given content, or with a text block when the content is the
 * null widget.
 */
#include "Widgets/SToolTip.h"

#include "Widgets/Text/STextBlock.h"

void SToolTip::Construct(const FArguments& InArgs)
{
  TextContent = InArgs._Text;
  bInteractive = InArgs._IsInteractive;
  // The border must exist before SetContentWidget, which puts the content into it.
  ChildSlot[SAssignNew(Border, SBorder).BorderImage(InArgs._BorderImage).Padding(FMargin(4.0f))];
  SetContentWidget(InArgs._Content.Widget);
}

void SToolTip::SetContentWidget(const TSharedRef<SWidget>& InContentWidget)
{
  WidgetContent = InContentWidget;
  if (WidgetContent != SNullWidget::NullWidget)
  {
    Border->SetContent(WidgetContent);
  }
  else
  {
    // Passes the attribute itself, so a bound text stays bound.
    Border->SetContent(SNew(STextBlock).Text(TextContent));
  }
}

bool SToolTip::IsEmpty() const
{
  return WidgetContent == SNullWidget::NullWidget && TextContent.Get().IsEmpty();
}

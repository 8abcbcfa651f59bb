/*
 * Defines the type name, the shared default record and the brush list of eight widget styles. A
 * macro produces the first two, which differ only by type, while each brush list is written out by
 * hand. A style that embeds others passes the same array on to them, so one call on the outer
 * style gathers the brushes of all its parts.
 */
#include "Styling/SlateWidgetStyles.h"

// #StyleType turns the argument into text, so FSliderStyle gets the type name "FSliderStyle". The
// default record is built on the first call.
#define VR_STYLE_DEFAULT(StyleType)             \
  const FName StyleType::TypeName(#StyleType);  \
  const StyleType& StyleType::GetDefault()      \
  {                                             \
    static const StyleType Default;             \
    return Default;                             \
  }

VR_STYLE_DEFAULT(FCheckBoxStyle)
VR_STYLE_DEFAULT(FSliderStyle)
VR_STYLE_DEFAULT(FSpinBoxStyle)
VR_STYLE_DEFAULT(FEditableTextBoxStyle)
VR_STYLE_DEFAULT(FComboButtonStyle)
VR_STYLE_DEFAULT(FComboBoxStyle)
VR_STYLE_DEFAULT(FWindowStyle)
VR_STYLE_DEFAULT(FProgressBarStyle)

#undef VR_STYLE_DEFAULT

void FCheckBoxStyle::GetResources(TArray<const FSlateBrush*>& OutBrushes) const
{
  // The list holds addresses, so no brush is copied. An image added to the record must be added
  // here as well, or it will be missing from the resources.
  for (const FSlateBrush* Brush : {&UncheckedImage, &UncheckedHoveredImage, &UncheckedPressedImage, &CheckedImage, &CheckedHoveredImage,
                                   &CheckedPressedImage, &UndeterminedImage, &UndeterminedHoveredImage, &UndeterminedPressedImage})
  {
    OutBrushes.Add(Brush);
  }
}

void FSliderStyle::GetResources(TArray<const FSlateBrush*>& OutBrushes) const
{
  OutBrushes.Add(&NormalBarImage);
  OutBrushes.Add(&DisabledBarImage);
  OutBrushes.Add(&NormalThumbImage);
  OutBrushes.Add(&DisabledThumbImage);
}

void FSpinBoxStyle::GetResources(TArray<const FSlateBrush*>& OutBrushes) const
{
  OutBrushes.Add(&BackgroundBrush);
  OutBrushes.Add(&HoveredBackgroundBrush);
  OutBrushes.Add(&ActiveFillBrush);
  OutBrushes.Add(&InactiveFillBrush);
  OutBrushes.Add(&ArrowsImage);
}

void FEditableTextBoxStyle::GetResources(TArray<const FSlateBrush*>& OutBrushes) const
{
  OutBrushes.Add(&BackgroundImageNormal);
  OutBrushes.Add(&BackgroundImageHovered);
  OutBrushes.Add(&BackgroundImageFocused);
  OutBrushes.Add(&BackgroundImageReadOnly);
}

void FComboButtonStyle::GetResources(TArray<const FSlateBrush*>& OutBrushes) const
{
  // The four button brushes come first, then the arrow and the border: six entries in all.
  ButtonStyle.GetResources(OutBrushes);
  OutBrushes.Add(&DownArrowImage);
  OutBrushes.Add(&MenuBorderBrush);
}

void FComboBoxStyle::GetResources(TArray<const FSlateBrush*>& OutBrushes) const
{
  ComboButtonStyle.GetResources(OutBrushes);
}

void FWindowStyle::GetResources(TArray<const FSlateBrush*>& OutBrushes) const
{
  OutBrushes.Add(&BackgroundBrush);
  OutBrushes.Add(&BorderBrush);
  // Adds nothing at present, as text has no brushes; the total is two, plus four from the close
  // button.
  TitleText.GetResources(OutBrushes);
  CloseButtonStyle.GetResources(OutBrushes);
}

void FProgressBarStyle::GetResources(TArray<const FSlateBrush*>& OutBrushes) const
{
  OutBrushes.Add(&BackgroundImage);
  OutBrushes.Add(&FillImage);
  OutBrushes.Add(&MarqueeImage);
}

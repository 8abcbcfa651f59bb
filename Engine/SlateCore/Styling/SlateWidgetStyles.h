// The style records of the interactive widgets: check box, slider, spin box, editable text box,
// combo box, window and progress bar. Each starts at its type's default look; GetDefault gives the
// shared default record of each type.
#pragma once

#include "Styling/SlateTypes.h"

/** The state of a check box; Undetermined stands for a mixed selection. */
enum class ECheckBoxState : uint8
{
  // Comes first and so has the value zero, which a value-initialised state takes.
  Unchecked,
  Checked,
  Undetermined,
};

namespace ESlateCheckBoxType
{
// A plain enumeration inside a namespace: the enumerators are written ESlateCheckBoxType::CheckBox
// and the type itself ESlateCheckBoxType::Type. Assets give the enumerators by name, so a new one
// must also join the list in the matching ReadValue overload.
enum Type : uint8
{
  CheckBox,
  ToggleButton,
};
}

// The look of a check box. The images are reflected properties; the type, padding and foreground
// colour are read from assets through FindExtraFields.
USTRUCT()
struct FCheckBoxStyle : public FSlateWidgetStyle
{
  GENERATED_USTRUCT_BODY(FCheckBoxStyle, FSlateWidgetStyle)

  static const FName TypeName;
  const FName GetTypeName() const override { return TypeName; }
  void GetResources(TArray<const FSlateBrush*>& OutBrushes) const override;
  static const FCheckBoxStyle& GetDefault();

  ESlateCheckBoxType::Type CheckBoxType = ESlateCheckBoxType::CheckBox;
  // The nine images are the three values of ECheckBoxState, each in a plain, hovered and pressed
  // form. The record has no fallback between them: setting UncheckedImage alone leaves the other
  // eight at their defaults.
  FSlateBrush UncheckedImage;
  FSlateBrush UncheckedHoveredImage;
  FSlateBrush UncheckedPressedImage;
  FSlateBrush CheckedImage;
  FSlateBrush CheckedHoveredImage;
  FSlateBrush CheckedPressedImage;
  FSlateBrush UndeterminedImage;
  FSlateBrush UndeterminedHoveredImage;
  FSlateBrush UndeterminedPressedImage;
  /** Space between the box and its label. */
  FMargin Padding;
  // Has no setter in this record; code assigns it directly, and assets give it by name.
  FSlateColor ForegroundColor;

  // As in the other records, setters copy the value and return the record for chaining.
  FCheckBoxStyle& SetCheckBoxType(ESlateCheckBoxType::Type InType) { CheckBoxType = InType; return *this; }
  FCheckBoxStyle& SetUncheckedImage(const FSlateBrush& InBrush) { UncheckedImage = InBrush; return *this; }
  FCheckBoxStyle& SetUncheckedHoveredImage(const FSlateBrush& InBrush) { UncheckedHoveredImage = InBrush; return *this; }
  FCheckBoxStyle& SetUncheckedPressedImage(const FSlateBrush& InBrush) { UncheckedPressedImage = InBrush; return *this; }
  FCheckBoxStyle& SetCheckedImage(const FSlateBrush& InBrush) { CheckedImage = InBrush; return *this; }
  FCheckBoxStyle& SetCheckedHoveredImage(const FSlateBrush& InBrush) { CheckedHoveredImage = InBrush; return *this; }
  FCheckBoxStyle& SetCheckedPressedImage(const FSlateBrush& InBrush) { CheckedPressedImage = InBrush; return *this; }
  FCheckBoxStyle& SetPadding(const FMargin& InPadding) { Padding = InPadding; return *this; }
};

// The look of a slider: a bar and a thumb, each in a normal and a disabled form. All its members
// are reflected, so it needs no entry in FindExtraFields.
USTRUCT()
struct FSliderStyle : public FSlateWidgetStyle
{
  GENERATED_USTRUCT_BODY(FSliderStyle, FSlateWidgetStyle)

  static const FName TypeName;
  const FName GetTypeName() const override { return TypeName; }
  void GetResources(TArray<const FSlateBrush*>& OutBrushes) const override;
  static const FSliderStyle& GetDefault();

  FSlateBrush NormalBarImage;
  FSlateBrush DisabledBarImage;
  // Names no image file but has a size of its own, 8 wide and 14 high, so the thumb has a default
  // extent before any image is set.
  FSlateBrush NormalThumbImage = FSlateBrush(ESlateBrushDrawType::Image, NAME_None, FMargin(0.0f), ESlateBrushTileType::NoTile,
                                             FVector2D(8.0f, 14.0f), FSlateColor());
  // Copied from the member above while the record is constructed, so NormalThumbImage must stay
  // declared first. The copy does not follow later changes: after SetNormalThumbImage(A) the
  // disabled thumb still has the default brush until SetDisabledThumbImage is called.
  FSlateBrush DisabledThumbImage = NormalThumbImage;
  // A reflected float, which an asset gives as a bare number: "BarThickness": 3.
  float BarThickness = 2.0f;

  FSliderStyle& SetNormalBarImage(const FSlateBrush& InBrush) { NormalBarImage = InBrush; return *this; }
  FSliderStyle& SetDisabledBarImage(const FSlateBrush& InBrush) { DisabledBarImage = InBrush; return *this; }
  FSliderStyle& SetNormalThumbImage(const FSlateBrush& InBrush) { NormalThumbImage = InBrush; return *this; }
  FSliderStyle& SetDisabledThumbImage(const FSlateBrush& InBrush) { DisabledThumbImage = InBrush; return *this; }
  FSliderStyle& SetBarThickness(float InThickness) { BarThickness = InThickness; return *this; }
};

// The look of a spin box, which shows its value both as text and as a filled part of the box. The
// five brushes are reflected; the text colour and padding come from FindExtraFields.
USTRUCT()
struct FSpinBoxStyle : public FSlateWidgetStyle
{
  GENERATED_USTRUCT_BODY(FSpinBoxStyle, FSlateWidgetStyle)

  static const FName TypeName;
  const FName GetTypeName() const override { return TypeName; }
  void GetResources(TArray<const FSlateBrush*>& OutBrushes) const override;
  static const FSpinBoxStyle& GetDefault();

  FSlateBrush BackgroundBrush;
  FSlateBrush HoveredBackgroundBrush;
  /** The part of the box left of the value's place in the slider range, and the rest. */
  FSlateBrush ActiveFillBrush;
  FSlateBrush InactiveFillBrush;
  // Draws nothing until a style sets an image, unlike the brushes above, which start as default
  // brushes.
  FSlateBrush ArrowsImage = FSlateNoResource();
  FSlateColor ForegroundColor;
  // One unit on all four sides.
  FMargin TextPadding = FMargin(1.0f);

  FSpinBoxStyle& SetBackgroundBrush(const FSlateBrush& InBrush) { BackgroundBrush = InBrush; return *this; }
  FSpinBoxStyle& SetHoveredBackgroundBrush(const FSlateBrush& InBrush) { HoveredBackgroundBrush = InBrush; return *this; }
  FSpinBoxStyle& SetActiveFillBrush(const FSlateBrush& InBrush) { ActiveFillBrush = InBrush; return *this; }
  FSpinBoxStyle& SetInactiveFillBrush(const FSlateBrush& InBrush) { InactiveFillBrush = InBrush; return *this; }
  FSpinBoxStyle& SetArrowsImage(const FSlateBrush& InBrush) { ArrowsImage = InBrush; return *this; }
  FSpinBoxStyle& SetForegroundColor(const FSlateColor& InColor) { ForegroundColor = InColor; return *this; }
  FSpinBoxStyle& SetTextPadding(const FMargin& InPadding) { TextPadding = InPadding; return *this; }
};

// The look of an editable text box, with a background for each of four conditions. Font is a
// reflected struct, so an asset nests it as an object with FontName and Size.
USTRUCT()
struct FEditableTextBoxStyle : public FSlateWidgetStyle
{
  GENERATED_USTRUCT_BODY(FEditableTextBoxStyle, FSlateWidgetStyle)

  static const FName TypeName;
  const FName GetTypeName() const override { return TypeName; }
  void GetResources(TArray<const FSlateBrush*>& OutBrushes) const override;
  static const FEditableTextBoxStyle& GetDefault();

  FSlateBrush BackgroundImageNormal;
  FSlateBrush BackgroundImageHovered;
  FSlateBrush BackgroundImageFocused;
  FSlateBrush BackgroundImageReadOnly;
  // Two numbers mean horizontal, then vertical: 4 left and right, 2 top and bottom.
  FMargin Padding = FMargin(4.0f, 2.0f);
  FSlateFontInfo Font = FSlateFontInfo("Default", 9);
  // A fixed black, so the text does not follow the surrounding foreground unless a style asks for
  // it, for example with "Foreground" in an asset.
  FSlateColor ForegroundColor = FSlateColor(FLinearColor::Black);
  // Has no setter here; it is assigned directly or given by name in an asset.
  FSlateColor BackgroundColor;

  FEditableTextBoxStyle& SetBackgroundImageNormal(const FSlateBrush& InBrush) { BackgroundImageNormal = InBrush; return *this; }
  FEditableTextBoxStyle& SetBackgroundImageHovered(const FSlateBrush& InBrush) { BackgroundImageHovered = InBrush; return *this; }
  FEditableTextBoxStyle& SetBackgroundImageFocused(const FSlateBrush& InBrush) { BackgroundImageFocused = InBrush; return *this; }
  FEditableTextBoxStyle& SetBackgroundImageReadOnly(const FSlateBrush& InBrush) { BackgroundImageReadOnly = InBrush; return *this; }
  FEditableTextBoxStyle& SetPadding(const FMargin& InPadding) { Padding = InPadding; return *this; }
  FEditableTextBoxStyle& SetFont(const FSlateFontInfo& InFont) { Font = InFont; return *this; }
  FEditableTextBoxStyle& SetForegroundColor(const FSlateColor& InColor) { ForegroundColor = InColor; return *this; }
};

/** The look of a button that opens a popup list. */
USTRUCT()
struct FComboButtonStyle : public FSlateWidgetStyle
{
  GENERATED_USTRUCT_BODY(FComboButtonStyle, FSlateWidgetStyle)

  static const FName TypeName;
  const FName GetTypeName() const override { return TypeName; }
  // Includes the brushes of the embedded button style, not just those declared here.
  void GetResources(TArray<const FSlateBrush*>& OutBrushes) const override;
  static const FComboButtonStyle& GetDefault();

  // Held by value: a later change to the style it was copied from does not reach this record.
  FButtonStyle ButtonStyle;
  // No arrow is drawn until a style supplies one.
  FSlateBrush DownArrowImage = FSlateNoResource();
  FSlateBrush MenuBorderBrush;
  FMargin MenuBorderPadding;

  // Replaces the whole button style, paddings included. To change one brush and keep the rest,
  // edit ButtonStyle in place.
  FComboButtonStyle& SetButtonStyle(const FButtonStyle& InStyle) { ButtonStyle = InStyle; return *this; }
  FComboButtonStyle& SetDownArrowImage(const FSlateBrush& InBrush) { DownArrowImage = InBrush; return *this; }
  FComboButtonStyle& SetMenuBorderBrush(const FSlateBrush& InBrush) { MenuBorderBrush = InBrush; return *this; }
  FComboButtonStyle& SetMenuBorderPadding(const FMargin& InPadding) { MenuBorderPadding = InPadding; return *this; }
};

// Wraps a combo button style under a type name of its own and adds no members, so its brushes are
// those of the combo button.
USTRUCT()
struct FComboBoxStyle : public FSlateWidgetStyle
{
  GENERATED_USTRUCT_BODY(FComboBoxStyle, FSlateWidgetStyle)

  static const FName TypeName;
  const FName GetTypeName() const override { return TypeName; }
  void GetResources(TArray<const FSlateBrush*>& OutBrushes) const override;
  static const FComboBoxStyle& GetDefault();

  // Assets reach the innermost brushes by nesting: "ComboButtonStyle": { "ButtonStyle": {
  // "Normal": { ... } } }.
  FComboButtonStyle ComboButtonStyle;

  // Takes a finished copy, so build from the inside out: first the button style, then the combo
  // button style, then this record.
  FComboBoxStyle& SetComboButtonStyle(const FComboButtonStyle& InStyle) { ComboButtonStyle = InStyle; return *this; }
};

// The look of a window, put together from its own two brushes and complete styles for the title
// text and the close button. Defaults of the embedded styles apply until they are replaced or
// edited.
USTRUCT()
struct FWindowStyle : public FSlateWidgetStyle
{
  GENERATED_USTRUCT_BODY(FWindowStyle, FSlateWidgetStyle)

  static const FName TypeName;
  const FName GetTypeName() const override { return TypeName; }
  void GetResources(TArray<const FSlateBrush*>& OutBrushes) const override;
  static const FWindowStyle& GetDefault();

  FSlateBrush BackgroundBrush;
  FSlateBrush BorderBrush;
  FTextBlockStyle TitleText;
  FButtonStyle CloseButtonStyle;
  // A linear colour, so an asset must give it as numbers; the words "Foreground" and
  // "SubduedForeground" are accepted only for FSlateColor members. There is no setter for it.
  FLinearColor BackgroundColor = FLinearColor::White;

  FWindowStyle& SetBackgroundBrush(const FSlateBrush& InBrush) { BackgroundBrush = InBrush; return *this; }
  FWindowStyle& SetBorderBrush(const FSlateBrush& InBrush) { BorderBrush = InBrush; return *this; }
  FWindowStyle& SetTitleText(const FTextBlockStyle& InStyle) { TitleText = InStyle; return *this; }
  FWindowStyle& SetCloseButtonStyle(const FButtonStyle& InStyle) { CloseButtonStyle = InStyle; return *this; }
};

// The look of a progress bar: three brushes, all reflected, with no sizes or colours beyond what
// the brushes carry.
USTRUCT()
struct FProgressBarStyle : public FSlateWidgetStyle
{
  GENERATED_USTRUCT_BODY(FProgressBarStyle, FSlateWidgetStyle)

  static const FName TypeName;
  const FName GetTypeName() const override { return TypeName; }
  void GetResources(TArray<const FSlateBrush*>& OutBrushes) const override;
  static const FProgressBarStyle& GetDefault();

  FSlateBrush BackgroundImage;
  FSlateBrush FillImage;
  /** Drawn moving along the bar while the percent is unknown. */
  FSlateBrush MarqueeImage;

  // The three images are independent; setting the background or fill does not touch the marquee.
  FProgressBarStyle& SetBackgroundImage(const FSlateBrush& InBrush) { BackgroundImage = InBrush; return *this; }
  FProgressBarStyle& SetFillImage(const FSlateBrush& InBrush) { FillImage = InBrush; return *this; }
  FProgressBarStyle& SetMarqueeImage(const FSlateBrush& InBrush) { MarqueeImage = InBrush; return *this; }
};

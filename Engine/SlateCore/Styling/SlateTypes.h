// The style records of the basic widgets: FButtonStyle (SButton), FTextBlockStyle (STextBlock) and
// FScrollBoxStyle (SScrollBox). GetDefault gives each type's default record.
#pragma once

#include "Fonts/SlateFontInfo.h"
#include "Layout/Margin.h"
#include "Math/Vector2D.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Styling/SlateWidgetStyle.h"

// The look of a button: one brush for each of four states, plus two paddings. The brushes are
// reflected properties, while the paddings reach style assets through the table in
// FindExtraFields.
USTRUCT()
struct FButtonStyle : public FSlateWidgetStyle
{
  GENERATED_USTRUCT_BODY(FButtonStyle, FSlateWidgetStyle)

  static const FName TypeName;
  const FName GetTypeName() const override { return TypeName; }
  // Appends to the array without clearing it, so that several records can collect into one list.
  void GetResources(TArray<const FSlateBrush*>& OutBrushes) const override;
  static const FButtonStyle& GetDefault();

  FSlateBrush Normal;
  FSlateBrush Hovered;
  FSlateBrush Pressed;
  FSlateBrush Disabled;
  /** Space around the content while the button is not pressed, and while it is. */
  FMargin NormalPadding;
  FMargin PressedPadding;

  // Each setter copies its argument and returns the record itself, so calls chain:
  // FButtonStyle().SetNormal(A).SetPressed(B) yields one record holding both brushes.
  FButtonStyle& SetNormal(const FSlateBrush& InNormal) { Normal = InNormal; return *this; }
  FButtonStyle& SetHovered(const FSlateBrush& InHovered) { Hovered = InHovered; return *this; }
  FButtonStyle& SetPressed(const FSlateBrush& InPressed) { Pressed = InPressed; return *this; }
  FButtonStyle& SetDisabled(const FSlateBrush& InDisabled) { Disabled = InDisabled; return *this; }
  FButtonStyle& SetNormalPadding(const FMargin& InPadding) { NormalPadding = InPadding; return *this; }
  FButtonStyle& SetPressedPadding(const FMargin& InPadding) { PressedPadding = InPadding; return *this; }
};

USTRUCT()
struct FTextBlockStyle : public FSlateWidgetStyle
{
  GENERATED_USTRUCT_BODY(FTextBlockStyle, FSlateWidgetStyle)

  static const FName TypeName;
  const FName GetTypeName() const override { return TypeName; }
  // Text has no brushes, so the array is left as it is. The override lets an owner such as
  // FWindowStyle ask all its parts in the same way.
  void GetResources(TArray<const FSlateBrush*>&) const override {}
  static const FTextBlockStyle& GetDefault();

  FSlateFontInfo Font = FSlateFontInfo("Default", 9);
  FSlateColor ColorAndOpacity;
  /** Offset of the drop shadow; zero draws none. */
  FVector2D ShadowOffset = FVector2D::ZeroVector;
  // Starts black, yet a new record shows no shadow because the offset starts at zero. Being a
  // plain linear colour, it cannot follow the widget's foreground as ColorAndOpacity can.
  FLinearColor ShadowColorAndOpacity = FLinearColor::Black;

  FTextBlockStyle& SetFont(const FSlateFontInfo& InFont) { Font = InFont; return *this; }
  // Changes the size and keeps the rest of the font. SetFont replaces the size too, so order
  // matters in a chain: SetFontSize(12).SetFont(F) ends with the size of F.
  FTextBlockStyle& SetFontSize(int32 InSize) { Font.Size = InSize; return *this; }
  FTextBlockStyle& SetColorAndOpacity(const FSlateColor& InColor) { ColorAndOpacity = InColor; return *this; }
  FTextBlockStyle& SetShadowOffset(const FVector2D& InOffset) { ShadowOffset = InOffset; return *this; }
  FTextBlockStyle& SetShadowColorAndOpacity(const FLinearColor& InColor) { ShadowColorAndOpacity = InColor; return *this; }
};

USTRUCT()
struct FScrollBoxStyle : public FSlateWidgetStyle
{
  GENERATED_USTRUCT_BODY(FScrollBoxStyle, FSlateWidgetStyle)

  static const FName TypeName;
  const FName GetTypeName() const override { return TypeName; }
  void GetResources(TArray<const FSlateBrush*>& OutBrushes) const override;
  static const FScrollBoxStyle& GetDefault();

  /** Drawn along an edge beyond which more content is scrolled out of view. */
  FSlateBrush TopShadowBrush = FSlateNoResource();
  // Like the other edges, starts as FSlateNoResource, which draws nothing, so a shadow appears
  // only where a style sets a brush.
  FSlateBrush BottomShadowBrush = FSlateNoResource();
  FSlateBrush LeftShadowBrush = FSlateNoResource();
  FSlateBrush RightShadowBrush = FSlateNoResource();

  FScrollBoxStyle& SetTopShadowBrush(const FSlateBrush& InBrush) { TopShadowBrush = InBrush; return *this; }
  FScrollBoxStyle& SetBottomShadowBrush(const FSlateBrush& InBrush) { BottomShadowBrush = InBrush; return *this; }
  FScrollBoxStyle& SetLeftShadowBrush(const FSlateBrush& InBrush) { LeftShadowBrush = InBrush; return *this; }
  FScrollBoxStyle& SetRightShadowBrush(const FSlateBrush& InBrush) { RightShadowBrush = InBrush; return *this; }
};

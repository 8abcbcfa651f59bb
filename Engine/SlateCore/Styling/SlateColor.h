// FSlateColor: a colour that is either given or taken from the foreground colour the parent passes
// down while painting. FWidgetStyle: what a parent passes down (tint and foreground colours).
#pragma once

#include "Math/Color.h"

namespace ESlateColorStylingMode
{
enum Type : uint8
{
  UseColor_Specified,
  UseColor_Foreground,
  UseColor_Foreground_Subdued,
};
}

class FWidgetStyle;

class FSlateColor
{
public:
  /** Opaque white. */
  FSlateColor() = default;
  FSlateColor(const FLinearColor& InColor) : SpecifiedColor(InColor) {}

  static FSlateColor UseForeground() { return FSlateColor(ESlateColorStylingMode::UseColor_Foreground); }
  static FSlateColor UseSubduedForeground() { return FSlateColor(ESlateColorStylingMode::UseColor_Foreground_Subdued); }

  /** The colour to draw with under the given inherited style. */
  const FLinearColor& GetColor(const FWidgetStyle& InWidgetStyle) const;
  const FLinearColor& GetSpecifiedColor() const { return SpecifiedColor; }
  bool IsColorSpecified() const { return ColorUseRule == ESlateColorStylingMode::UseColor_Specified; }

  bool operator==(const FSlateColor& Other) const
  {
    return ColorUseRule == Other.ColorUseRule && (ColorUseRule != ESlateColorStylingMode::UseColor_Specified || SpecifiedColor == Other.SpecifiedColor);
  }
  bool operator!=(const FSlateColor& Other) const { return !(*this == Other); }

private:
  explicit FSlateColor(ESlateColorStylingMode::Type InRule) : ColorUseRule(InRule) {}

  FLinearColor SpecifiedColor = FLinearColor::White;
  ESlateColorStylingMode::Type ColorUseRule = ESlateColorStylingMode::UseColor_Specified;
};

class FWidgetStyle
{
public:
  FWidgetStyle() = default;

  /** Multiplies the inherited tint by InTint. */
  FWidgetStyle& BlendColorAndOpacityTint(const FLinearColor& InTint)
  {
    ColorAndOpacityTint = ColorAndOpacityTint * InTint;
    return *this;
  }
  /** A foreground colour that is itself "use foreground" leaves the inherited one. */
  FWidgetStyle& SetForegroundColor(const FSlateColor& InForeground)
  {
    if (InForeground.IsColorSpecified())
    {
      ForegroundColor = InForeground.GetSpecifiedColor();
      SubduedForegroundColor = ForegroundColor * FLinearColor(1.0f, 1.0f, 1.0f, 0.6f);
    }
    return *this;
  }

  const FLinearColor& GetColorAndOpacityTint() const { return ColorAndOpacityTint; }
  const FLinearColor& GetForegroundColor() const { return ForegroundColor; }
  const FLinearColor& GetSubduedForegroundColor() const { return SubduedForegroundColor; }

private:
  FLinearColor ColorAndOpacityTint = FLinearColor::White;
  FLinearColor ForegroundColor = FLinearColor::White;
  FLinearColor SubduedForegroundColor = FLinearColor(1.0f, 1.0f, 1.0f, 0.6f);
};

inline const FLinearColor& FSlateColor::GetColor(const FWidgetStyle& InWidgetStyle) const
{
  switch (ColorUseRule)
  {
    case ESlateColorStylingMode::UseColor_Foreground: return InWidgetStyle.GetForegroundColor();
    case ESlateColorStylingMode::UseColor_Foreground_Subdued: return InWidgetStyle.GetSubduedForegroundColor();
    default: return SpecifiedColor;
  }
}

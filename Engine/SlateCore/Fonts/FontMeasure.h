// FSlateFontMeasure: how large a text is drawn. This metric is deterministic and needs no font
// file: a narrow character advances half the font size, a wide one (CJK and full-width forms) the
// whole size, and a line is 1.25 sizes high. A renderer with real glyph metrics replaces it through
// FSlateApplication::SetFontMeasureService.
#pragma once

#include "Containers/String.h"
#include "Fonts/SlateFontInfo.h"
#include "Math/Vector2D.h"

class FSlateFontMeasure
{
public:
  virtual ~FSlateFontMeasure() = default;

  /** Width of the widest line and height of all lines; an empty text is one line high. */
  virtual FVector2D Measure(const FString& Text, const FSlateFontInfo& InFontInfo) const;
  /** The height of one line. */
  virtual float GetMaxCharacterHeight(const FSlateFontInfo& InFontInfo) const;

  /** True for characters this metric draws at full width. */
  static bool IsWideCharacter(TCHAR Character);
};

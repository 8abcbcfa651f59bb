/*
 * Estimates text size from character classes alone: Measure sums advances per line using
 * IsWideCharacter and multiplies the line count by GetMaxCharacterHeight, which is virtual, so
 * overriding it also changes the measured height.
 */
#include "Fonts/FontMeasure.h"

#include "Math/MathUtility.h"

bool FSlateFontMeasure::IsWideCharacter(TCHAR Character)
{
  const uint32 C = static_cast<uint32>(Character);
  // The last range holds leading surrogates: counted wide here, with the trailing half skipped in
  // Measure, a pair advances one full size.
  return (C >= 0x1100 && C <= 0x115F) || (C >= 0x2E80 && C <= 0xA4CF) || (C >= 0xAC00 && C <= 0xD7A3) ||
         (C >= 0xF900 && C <= 0xFAFF) || (C >= 0xFE30 && C <= 0xFE4F) || (C >= 0xFF00 && C <= 0xFF60) ||
         (C >= 0xFFE0 && C <= 0xFFE6) || (C >= 0xD800 && C <= 0xDBFF);
}

float FSlateFontMeasure::GetMaxCharacterHeight(const FSlateFontInfo& InFontInfo) const
{
  return static_cast<float>(FMath::Max(InFontInfo.Size, 0)) * 1.25f;
}

// At size 20, three narrow characters, a newline and two wide ones give widths 30 and 40 and two
// lines of 25, so (40, 50). A trailing newline adds a line.
FVector2D FSlateFontMeasure::Measure(const FString& Text, const FSlateFontInfo& InFontInfo) const
{
  const float Size = static_cast<float>(FMath::Max(InFontInfo.Size, 0));
  float LineWidth = 0.0f;
  float MaxWidth = 0.0f;
  int32 Lines = 1;
  for (int32 Index = 0; Index < Text.Len(); ++Index)
  {
    const TCHAR Character = Text[Index];
    if (Character == u'\n')
    {
      MaxWidth = FMath::Max(MaxWidth, LineWidth);
      LineWidth = 0.0f;
      ++Lines;
    }
    else if (Character == u'\r' || (Character >= 0xDC00 && Character <= 0xDFFF))
    {
      // A carriage return and the second half of a surrogate pair take no space of their own.
    }
    else
    {
      LineWidth += IsWideCharacter(Character) ? Size : Size * 0.5f;
    }
  }
  MaxWidth = FMath::Max(MaxWidth, LineWidth);
  return FVector2D(MaxWidth, static_cast<float>(Lines) * GetMaxCharacterHeight(InFontInfo));
}

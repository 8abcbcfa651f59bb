// FSlateFontService: real fonts for the user interface. FreeType loads the face an FSlateFontInfo
// names (a font file in the content folder; none or "Default" for the system's CJK font), HarfBuzz shapes
// each run, and the same shaped run gives both the layout's measure and the painter's glyphs, so
// a label fits the box it was measured for: the measure covers the glyphs' ink where it reaches past
// the pen's advance or below the line, at the whole-pixel pen positions the painter draws them at. Shaped runs are cached: measuring a run again shapes
// nothing. A font that does not load falls back to the default with a warning; a character the
// font lacks is drawn as a replacement box.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "Fonts/FontMeasure.h"
#include "Math/Vector2D.h"
#include "Templates/UniquePtr.h"

#include <cmath>

/** One positioned glyph of a shaped line, relative to the line's pen start on the baseline. */
struct FShapedGlyph
{
  uint32 GlyphIndex = 0;
  float X = 0.0f;
  float Y = 0.0f;
  /** The font has no glyph for the character: a replacement box is drawn. */
  bool bMissing = false;
};

struct FShapedLine
{
  TArray<FShapedGlyph> Glyphs;
  /** The line's extent from the text's left edge: its advance or its ink, whichever reaches further. */
  float Width = 0.0f;
};

/** A text shaped in one font and size: its lines and the metrics they were laid out with. */
struct FShapedText
{
  TArray<FShapedLine> Lines;
  /** Baseline below the line's top, and the line's height, in pixels. */
  float Ascender = 0.0f;
  float LineHeight = 0.0f;
  FVector2D Size;
  /** Whole pixels the pen starts right of the text's left edge: room for ink left of the first pen. */
  float InkInset = 0.0f;
  /** Which loaded face the glyph indices belong to. */
  int32 FaceId = -1;
  /** The size in pixels the run was shaped at. */
  int32 PixelSize = 0;
};

/** A glyph's coverage bitmap (one byte a pixel), placed relative to the pen on the baseline. */
struct FGlyphBitmap
{
  int32 Width = 0;
  int32 Height = 0;
  int32 Left = 0;
  int32 Top = 0;
  TArray<uint8> Coverage;
};

class FSlateFontService : public FSlateFontMeasure
{
public:
  /** The default face: the system's CJK font. */
  static const char* DefaultFontFile();

  FSlateFontService();
  ~FSlateFontService() override;

  /** Whether any face can be loaded (the default font is installed). */
  bool IsAvailable() const;

  FVector2D Measure(const FString& Text, const FSlateFontInfo& InFontInfo) const override;
  float GetMaxCharacterHeight(const FSlateFontInfo& InFontInfo) const override;

  /** The shaped text, from the cache when it was shaped before; null without a usable face. */
  const FShapedText* Shape(const FString& Text, const FSlateFontInfo& InFontInfo) const;
  /** Renders one glyph of a shaped text's face at its size; false when it cannot be rendered. */
  bool RenderGlyph(int32 FaceId, int32 PixelSize, uint32 GlyphIndex, FGlyphBitmap& OutBitmap) const;

  /** How many runs have been shaped (cache misses). */
  int32 GetShapeCount() const;

  /** Pixels of a font size: sizes are points at 96 dots an inch. */
  static int32 PixelSizeOf(int32 FontSize);

  /** Where the painter puts a glyph's pen: whole pixels from the line's pen start (X or Y of a
   *  shaped glyph); the measure counts the ink from the same place. */
  static float PenPixel(float Offset) { return std::round(Offset); }
  /** The replacement box of a glyph the font lacks: its side, and its width from the pen. */
  static float MissingBoxSide(int32 PixelSize) { return std::round(PixelSize * 0.7f); }
  static float MissingBoxWidth(int32 PixelSize) { return MissingBoxSide(PixelSize) * 0.85f; }

private:
  struct FImpl;
  TUniquePtr<FImpl> Impl;
};

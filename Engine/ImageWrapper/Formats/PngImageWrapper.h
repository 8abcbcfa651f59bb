// PNG pictures through libpng. Any PNG is read (palette, grey, 16-bit, transparency chunks and
// interlacing converted) into 8-bit RGBA or BGRA with its stored sample values, 16-bit samples cut to
// their high byte; a file without alpha reads as opaque. Raw pixels are written as 8-bit RGBA in
// one pass: Quality 0 (and any value outside 1..9) with zlib's default level and adaptive row
// filters; Quality 1 to 9 with that zlib level and the Up filter, for fast frames (1 is fastest).
#pragma once

#include "Formats/ImageWrapperBase.h"

class FPngImageWrapper : public FImageWrapperBase
{
protected:
  bool ReadHeader() override;
  bool Decode(ERGBFormat::Type Format, TArray<uint8>& Out) const override;
  bool Encode(int32 Quality, TArray<uint8>& Out) const override;
};

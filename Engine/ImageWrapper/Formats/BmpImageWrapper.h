// BMP pictures, read only: uncompressed 24- and 32-bit files (32-bit also with the plain byte masks),
// rows stored bottom-up or top-down. Alpha comes from the file only when its header has an alpha
// mask; otherwise it is 255. Writing BMP is not offered: GetCompressed gives an empty array.
#pragma once

#include "Formats/ImageWrapperBase.h"

class FBmpImageWrapper : public FImageWrapperBase
{
protected:
  bool ReadHeader() override;
  bool Decode(ERGBFormat::Type Format, TArray<uint8>& Out) const override;
  bool Encode(int32 Quality, TArray<uint8>& Out) const override;

private:
  // The layout ReadHeader found.
  int64 PixelOffset = 0;
  int32 BitCount = 0;
  bool bTopDown = false;
  bool bHasAlpha = false;
};

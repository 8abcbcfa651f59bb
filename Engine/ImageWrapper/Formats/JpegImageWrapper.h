// JPEG pictures through libjpeg-turbo: colour and grey JPEGs are read into 8-bit RGBA or BGRA with
// alpha 255; raw pixels are written as colour JPEG, alpha dropped.
#pragma once

#include "Formats/ImageWrapperBase.h"

class FJpegImageWrapper : public FImageWrapperBase
{
public:
  // The libjpeg quality for a wrapper quality: 0 (or less) is the default 85, 1 asks for the best
  // (100), others are taken as they are up to 100.
  static int32 JpegQualityOf(int32 Quality);

protected:
  bool ReadHeader() override;
  bool Decode(ERGBFormat::Type Format, TArray<uint8>& Out) const override;
  bool Encode(int32 Quality, TArray<uint8>& Out) const override;
};

#include "IImageWrapperModule.h"

#include "Formats/BmpImageWrapper.h"
#include "Formats/JpegImageWrapper.h"
#include "Formats/PngImageWrapper.h"

IImageWrapperModule& IImageWrapperModule::Get()
{
  static IImageWrapperModule Module;
  return Module;
}

IImageWrapperPtr IImageWrapperModule::CreateImageWrapper(const EImageFormat::Type InFormat) const
{
  switch (InFormat)
  {
  case EImageFormat::PNG:
    return MakeShared<FPngImageWrapper>();
  case EImageFormat::JPEG:
    return MakeShared<FJpegImageWrapper>();
  case EImageFormat::BMP:
    return MakeShared<FBmpImageWrapper>();
  default:
    return nullptr;
  }
}

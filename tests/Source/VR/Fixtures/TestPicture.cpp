/*
 * Decodes through the image wrapper module to 8-bit BGRA, filling the picture only when every
 * stage succeeds.
 */
#include "TestPicture.h"

#include "IImageWrapperModule.h"

FTestPicture DecodePicture(const uint8* Bytes, int32 Size, EImageFormat::Type Format)
{
  FTestPicture Picture;
  const IImageWrapperPtr Wrapper = IImageWrapperModule::Get().CreateImageWrapper(Format);
  const TArray<uint8>* Raw = nullptr;
  if (Wrapper && Wrapper->SetCompressed(Bytes, Size) && Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw))
  {
    Picture.Width = Wrapper->GetWidth();
    Picture.Height = Wrapper->GetHeight();
    // Raw is only a pointer, so the pixels are copied out before the wrapper is released.
    Picture.Bgra = *Raw;
  }
  return Picture;
}

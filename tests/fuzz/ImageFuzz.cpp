// One image decoder (FUZZ_FORMAT): what it accepts has a usable size and decodes to whole
// pixels in both channel orders; the same wrapper decodes the same file again to the same pixels;
// a PNG re-encoded decodes to the very same pixels and a JPEG re-encoded to the same size.
#include "IImageWrapperModule.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{
[[noreturn]] void Fail(const char* What)
{
  std::fprintf(stderr, "image decoder %d: %s\n", static_cast<int>(FUZZ_FORMAT), What);
  std::abort();
}

// Decodes Data with Wrapper; false when it refuses.
bool Decode(IImageWrapper& Wrapper, const uint8_t* Data, size_t Size, ERGBFormat::Type Order, TArray<uint8>& Out)
{
  const TArray<uint8>* Raw = nullptr;
  if (!Wrapper.SetCompressed(Data, static_cast<int32>(Size)) || !Wrapper.GetRaw(Order, 8, Raw))
  {
    return false;
  }
  Out = *Raw;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  IImageWrapperModule& Module = IImageWrapperModule::Get();
  const IImageWrapperPtr Wrapper = Module.CreateImageWrapper(FUZZ_FORMAT);
  if (!Wrapper->SetCompressed(Data, static_cast<int32>(Size)))
  {
    return 0;
  }
  const int32 Width = Wrapper->GetWidth();
  const int32 Height = Wrapper->GetHeight();
  if (Width < 1 || Height < 1 || Width > IImageWrapper::MaxPictureSide || Height > IImageWrapper::MaxPictureSide)
  {
    Fail("a header size outside 1 to the largest side was taken");
  }
  // Decoding a huge picture that is really there is no fault; it only costs the run its time.
  if (static_cast<int64>(Width) * Height > (int64(1) << 22))
  {
    return 0;
  }
  TArray<uint8> Bgra;
  if (!Decode(*Wrapper, Data, Size, ERGBFormat::BGRA, Bgra))
  {
    return 0;
  }
  if (Bgra.Num() != Width * Height * 4)
  {
    Fail("the pixels do not fill the picture");
  }
  TArray<uint8> Rgba;
  if (!Decode(*Wrapper, Data, Size, ERGBFormat::RGBA, Rgba) || Rgba.Num() != Bgra.Num())
  {
    Fail("the same file on the same wrapper did not decode again");
  }
  for (int32 I = 0; I < Bgra.Num(); I += 4)
  {
    if (Bgra[I] != Rgba[I + 2] || Bgra[I + 1] != Rgba[I + 1] || Bgra[I + 2] != Rgba[I] || Bgra[I + 3] != Rgba[I + 3])
    {
      Fail("the two channel orders hold different pixels");
    }
  }
  if (FUZZ_FORMAT == EImageFormat::BMP)
  {
    return 0;
  }
  const IImageWrapperPtr Encoder = Module.CreateImageWrapper(FUZZ_FORMAT);
  if (!Encoder->SetRaw(Bgra.GetData(), Bgra.Num(), Width, Height, ERGBFormat::BGRA, 8))
  {
    Fail("decoded pixels were refused for encoding");
  }
  const TArray<uint8> Encoded = Encoder->GetCompressed(90);
  const IImageWrapperPtr Reader = Module.CreateImageWrapper(FUZZ_FORMAT);
  TArray<uint8> Again;
  if (!Decode(*Reader, Encoded.GetData(), static_cast<size_t>(Encoded.Num()), ERGBFormat::BGRA, Again) ||
      Reader->GetWidth() != Width || Reader->GetHeight() != Height)
  {
    Fail("a re-encoded picture does not decode to its size");
  }
  if (FUZZ_FORMAT == EImageFormat::PNG && !(Again == Bgra))
  {
    Fail("a PNG round trip changed pixels");
  }
  return 0;
}

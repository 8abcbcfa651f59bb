/*
 * Keeps one picture as compressed bytes, raw pixels or both, and converts between them only when
 * asked. SetCompressed and SetRaw each discard the previous picture. GetRaw decodes on first use
 * and keeps the pixels, while GetCompressed encodes anew on each call for a picture that was set
 * raw. Both hand out the wrapper's own arrays, so a later call can change what the caller sees.
 */
#include "Formats/ImageWrapperBase.h"

#include "Math/NumericLimits.h"

#include <utility>

int64 FImageWrapperBase::RawSizeOf(int32 InWidth, int32 InHeight)
{
  // The cast makes the whole product 64-bit: 30000 x 20000 x 4 is 2,400,000,000, which is above
  // MAX_int32 and gives -1.
  const int64 Size = static_cast<int64>(InWidth) * InHeight * 4;
  return Size > MAX_int32 ? -1 : Size;
}

void FImageWrapperBase::SwapRedAndBlue(TArray<uint8>& Pixels)
{
  uint8* Pixel = Pixels.GetData();
  for (int32 Index = 0; Index + 3 < Pixels.Num(); Index += 4)
  {
    std::swap(Pixel[Index], Pixel[Index + 2]);
  }
}

void FImageWrapperBase::Reset()
{
  CompressedData.Empty();
  RawData.Empty();
  RawFormat = ERGBFormat::Invalid;
  Width = 0;
  Height = 0;
  bCompressedIsSource = false;
}

bool FImageWrapperBase::SetCompressed(const void* InCompressedData, int32 InCompressedSize)
{
  Reset();
  if (InCompressedData == nullptr || InCompressedSize <= 0)
  {
    return false;
  }
  CompressedData = TArray<uint8>(static_cast<const uint8*>(InCompressedData), InCompressedSize);
  bCompressedIsSource = true;
  // A header claiming more than the program can use is refused before anything is allocated, so a
  // few lying bytes cannot make the decoder reserve gigabytes.
  if (!ReadHeader() || Width <= 0 || Height <= 0 || Width > MaxPictureSide || Height > MaxPictureSide ||
      RawSizeOf(Width, Height) < 0)
  {
    // ReadHeader may have stored a width and height before the refusal; clearing them leaves the
    // wrapper empty.
    Reset();
    return false;
  }
  return true;
}

bool FImageWrapperBase::SetRaw(const void* InRawData, int32 InRawSize, int32 InWidth, int32 InHeight,
                               ERGBFormat::Type InFormat, int32 InBitDepth)
{
  Reset();
  const bool bKnownFormat = InFormat == ERGBFormat::RGBA || InFormat == ERGBFormat::BGRA;
  if (InRawData == nullptr || InWidth <= 0 || InHeight <= 0 || !bKnownFormat || InBitDepth != 8 ||
      RawSizeOf(InWidth, InHeight) != InRawSize)
  {
    return false;
  }
  RawData = TArray<uint8>(static_cast<const uint8*>(InRawData), InRawSize);
  RawFormat = InFormat;
  Width = InWidth;
  Height = InHeight;
  return true;
}

const TArray<uint8>& FImageWrapperBase::GetCompressed(int32 Quality)
{
  if (bCompressedIsSource || RawData.Num() == 0)
  {
    // The bytes given to SetCompressed are the picture as it is; without any, the result is empty.
    return CompressedData;
  }
  TArray<uint8> Encoded;
  if (!Encode(Quality, Encoded))
  {
    // A failed encoder may leave part of its output behind; the caller gets an empty array
    // instead.
    Encoded.Empty();
  }
  CompressedData = std::move(Encoded);
  return CompressedData;
}

bool FImageWrapperBase::GetRaw(ERGBFormat::Type InFormat, int32 InBitDepth, const TArray<uint8>*& OutRawData)
{
  if ((InFormat != ERGBFormat::RGBA && InFormat != ERGBFormat::BGRA) || InBitDepth != 8)
  {
    return false;
  }
  if (RawData.Num() == 0)
  {
    if (CompressedData.Num() == 0)
    {
      return false;
    }
    // Decoding into a local array leaves RawData empty on failure, so damaged data is not kept as
    // pixels.
    TArray<uint8> Decoded;
    if (!Decode(InFormat, Decoded) || Decoded.Num() != RawSizeOf(Width, Height))
    {
      return false;
    }
    RawData = std::move(Decoded);
    RawFormat = InFormat;
  }
  // The two formats differ only in the places of R and B, so one swap converts either way. It
  // works in place, and RawFormat must follow it because Encode reads the pixels in that order.
  if (RawFormat != InFormat)
  {
    SwapRedAndBlue(RawData);
    RawFormat = InFormat;
  }
  OutRawData = &RawData;
  return true;
}

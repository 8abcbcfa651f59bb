#include "Formats/BmpImageWrapper.h"

#include "Math/NumericLimits.h"

namespace
{
constexpr int64 FileHeaderSize = 14;
constexpr int64 InfoHeaderSize = 40;
constexpr uint32 CompressionRGB = 0;
constexpr uint32 CompressionBitFields = 3;

uint32 ReadU32(const uint8* Data)
{
  return static_cast<uint32>(Data[0]) | (static_cast<uint32>(Data[1]) << 8) | (static_cast<uint32>(Data[2]) << 16) |
         (static_cast<uint32>(Data[3]) << 24);
}

uint16 ReadU16(const uint8* Data)
{
  return static_cast<uint16>(Data[0] | (Data[1] << 8));
}

int64 RowStrideOf(int32 Width, int32 BitCount)
{
  return ((static_cast<int64>(Width) * BitCount + 31) / 32) * 4;
}
}  // namespace

bool FBmpImageWrapper::ReadHeader()
{
  // A wrapper may be reused: nothing of the last file's layout may leak into this one's reading.
  PixelOffset = 0;
  BitCount = 0;
  bTopDown = false;
  bHasAlpha = false;
  const uint8* Data = CompressedData.GetData();
  const int64 Size = CompressedData.Num();
  if (Size < FileHeaderSize + InfoHeaderSize || Data[0] != 'B' || Data[1] != 'M')
  {
    return false;
  }
  const uint8* Info = Data + FileHeaderSize;
  const int64 InfoSize = ReadU32(Info);
  if (InfoSize < InfoHeaderSize || FileHeaderSize + InfoSize > Size)
  {
    return false;
  }
  const int32 FileWidth = static_cast<int32>(ReadU32(Info + 4));
  const int32 FileHeight = static_cast<int32>(ReadU32(Info + 8));
  const uint16 Planes = ReadU16(Info + 12);
  BitCount = ReadU16(Info + 14);
  const uint32 Compression = ReadU32(Info + 16);
  PixelOffset = ReadU32(Data + 10);

  if (Planes != 1 || FileWidth <= 0 || FileHeight == 0 || FileHeight == MIN_int32 || (BitCount != 24 && BitCount != 32))
  {
    return false;
  }
  if (Compression == CompressionBitFields)
  {
    // Only the masks that put each channel in one byte, in B, G, R order, are read. They follow
    // the 40-byte header; a longer header holds them in the same place, with an alpha mask after.
    if (BitCount != 32 || FileHeaderSize + InfoHeaderSize + 12 > Size)
    {
      return false;
    }
    const uint8* Masks = Info + InfoHeaderSize;
    if (ReadU32(Masks) != 0x00FF0000u || ReadU32(Masks + 4) != 0x0000FF00u || ReadU32(Masks + 8) != 0x000000FFu)
    {
      return false;
    }
    bHasAlpha = InfoSize >= InfoHeaderSize + 16 && ReadU32(Masks + 12) == 0xFF000000u;
  }
  else if (Compression != CompressionRGB)
  {
    return false;
  }

  Width = FileWidth;
  Height = FileHeight < 0 ? -FileHeight : FileHeight;
  bTopDown = FileHeight < 0;
  // Sizes past the largest side are refused before the row bytes are counted, which they overflow.
  if (Width > MaxPictureSide || Height > MaxPictureSide)
  {
    return false;
  }
  // The pixel rows must lie wholly inside the file.
  const int64 PixelBytes = RowStrideOf(Width, BitCount) * Height;
  return PixelOffset >= FileHeaderSize + InfoHeaderSize && PixelOffset + PixelBytes <= Size;
}

bool FBmpImageWrapper::Decode(ERGBFormat::Type Format, TArray<uint8>& Out) const
{
  const int64 Stride = RowStrideOf(Width, BitCount);
  const int32 BytesPerPixel = BitCount / 8;
  Out.SetNumUninitialized(static_cast<int32>(RawSizeOf(Width, Height)));
  uint8* Target = Out.GetData();
  for (int32 Y = 0; Y < Height; ++Y)
  {
    const int32 FileRow = bTopDown ? Y : Height - 1 - Y;
    const uint8* Source = CompressedData.GetData() + PixelOffset + FileRow * Stride;
    for (int32 X = 0; X < Width; ++X, Source += BytesPerPixel, Target += 4)
    {
      Target[0] = Source[0];
      Target[1] = Source[1];
      Target[2] = Source[2];
      Target[3] = bHasAlpha ? Source[3] : 255;
    }
  }
  if (Format == ERGBFormat::RGBA)
  {
    SwapRedAndBlue(Out);
  }
  return true;
}

bool FBmpImageWrapper::Encode(int32 /*Quality*/, TArray<uint8>& /*Out*/) const
{
  return false;
}

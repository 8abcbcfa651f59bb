#include "ImageWrapperTestHelpers.h"

#include <cstring>

using namespace ImageWrapperTest;

namespace
{
void PutU32(FBytes& Out, size_t At, uint32 Value)
{
  const uint8 Bytes[4] = {static_cast<uint8>(Value), static_cast<uint8>(Value >> 8), static_cast<uint8>(Value >> 16),
                          static_cast<uint8>(Value >> 24)};
  std::memcpy(Out.data() + At, Bytes, 4);
}

// A BMP file of Pixels (BGRA): 24 or 32 bits, rows bottom-up or top-down, plain or with byte masks
// (the 108-byte header, with an alpha mask).
FBytes MakeBmp(const FBytes& Pixels, int32 Width, int32 Height, int BitCount, bool bTopDown, bool bMasks = false)
{
  const size_t InfoSize = bMasks ? 108 : 40;
  const size_t Offset = 14 + InfoSize;
  const size_t Stride = ((static_cast<size_t>(Width) * BitCount + 31) / 32) * 4;
  FBytes File(Offset + Stride * Height, 0);
  File[0] = 'B';
  File[1] = 'M';
  PutU32(File, 2, static_cast<uint32>(File.size()));
  PutU32(File, 10, static_cast<uint32>(Offset));
  PutU32(File, 14, static_cast<uint32>(InfoSize));
  PutU32(File, 18, static_cast<uint32>(Width));
  PutU32(File, 22, static_cast<uint32>(bTopDown ? -Height : Height));
  File[26] = 1;
  File[28] = static_cast<uint8>(BitCount);
  PutU32(File, 30, bMasks ? 3 : 0);
  if (bMasks)
  {
    PutU32(File, 54, 0x00FF0000u);
    PutU32(File, 58, 0x0000FF00u);
    PutU32(File, 62, 0x000000FFu);
    PutU32(File, 66, 0xFF000000u);
  }
  for (int32 Y = 0; Y < Height; ++Y)
  {
    const int32 FileRow = bTopDown ? Y : Height - 1 - Y;
    for (int32 X = 0; X < Width; ++X)
    {
      const uint8* P = &Pixels[(static_cast<size_t>(Y) * Width + X) * 4];
      uint8* Q = &File[Offset + FileRow * Stride + static_cast<size_t>(X) * (BitCount / 8)];
      std::copy(P, P + BitCount / 8, Q);
    }
  }
  return File;
}

FBytes Opaque(FBytes Pixels)
{
  for (size_t I = 3; I < Pixels.size(); I += 4)
  {
    Pixels[I] = 255;
  }
  return Pixels;
}
}  // namespace

// Every stored layout reads back as the same picture; alpha is kept only where a mask names it.
TEST(BmpImageWrapper, ReadsStoredLayouts)
{
  const int32 Width = 7;  // odd, so that 24-bit rows carry padding
  const int32 Height = 5;
  const FBytes Pixels = MakeGradient(Width, Height);
  struct FCase
  {
    int BitCount;
    bool bTopDown;
    bool bMasks;
    FBytes Expected;
  };
  const FCase Cases[] = {
    {24, false, false, Opaque(Pixels)},
    {24, true, false, Opaque(Pixels)},
    {32, false, false, Opaque(Pixels)},
    {32, true, true, Pixels},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(testing::Message() << Case.BitCount << " top-down " << Case.bTopDown << " masks " << Case.bMasks);
    const FBytes File = MakeBmp(Pixels, Width, Height, Case.BitCount, Case.bTopDown, Case.bMasks);
    int32 ReadWidth = 0;
    int32 ReadHeight = 0;
    EXPECT_EQ(Decode(EImageFormat::BMP, File, ERGBFormat::BGRA, &ReadWidth, &ReadHeight), Case.Expected);
    EXPECT_EQ(ReadWidth, Width);
    EXPECT_EQ(ReadHeight, Height);
    EXPECT_EQ(Decode(EImageFormat::BMP, File, ERGBFormat::RGBA), SwapRedBlue(Case.Expected));
  }
}

// One wrapper reading file after file takes nothing of the last header into the next: a 24-bit
// file after one with an alpha mask reads three bytes a pixel and stays inside its rows.
TEST(BmpImageWrapper, AReusedWrapperReadsEachFileByItsOwnHeader)
{
  const int32 Width = 5;
  const int32 Height = 3;
  const FBytes Pixels = MakeGradient(Width, Height);
  IImageWrapperPtr Wrapper = Create(EImageFormat::BMP);
  const struct
  {
    int BitCount;
    bool bTopDown;
    bool bMasks;
    FBytes Expected;
  } Files[] = {{32, true, true, Pixels}, {24, false, false, Opaque(Pixels)}, {32, true, true, Pixels},
               {32, false, false, Opaque(Pixels)}};
  for (const auto& File : Files)
  {
    SCOPED_TRACE(testing::Message() << File.BitCount << " masks " << File.bMasks);
    const FBytes Bytes = MakeBmp(Pixels, Width, Height, File.BitCount, File.bTopDown, File.bMasks);
    ASSERT_TRUE(Wrapper->SetCompressed(Bytes.data(), static_cast<int32>(Bytes.size())));
    const TArray<uint8>* Raw = nullptr;
    ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw));
    EXPECT_EQ(ToBytes(*Raw), File.Expected);
  }
}

// A BMP written by ffmpeg reads as ffmpeg reads it.
TEST(BmpImageWrapper, ReadsBmpWrittenByFfmpeg)
{
  FScratchFolder Folder;
  const fs::path File = Folder / "test.bmp";
  ASSERT_TRUE(MakeWithFfmpeg("testsrc=size=21x9", "bgr24", File));
  const FBytes Ours = Decode(EImageFormat::BMP, ReadFile(File));
  ASSERT_EQ(Ours.size(), 21u * 9u * 4u);
  EXPECT_EQ(Ours, DecodeWithFfmpeg(File));
}

// Damaged or unsupported files are refused at SetCompressed; the wrapper writes no BMP.
TEST(BmpImageWrapper, RefusesDamagedFilesAndDoesNotWrite)
{
  const FBytes Good = MakeBmp(MakeGradient(6, 4), 6, 4, 24, false);
  FBytes Cut(Good.begin(), Good.end() - 1);
  FBytes ZeroHeight = Good;
  PutU32(ZeroHeight, 22, 0);
  FBytes Palette = Good;
  Palette[28] = 8;
  FBytes Compressed = Good;
  PutU32(Compressed, 30, 1);
  FBytes OffsetPastEnd = Good;
  PutU32(OffsetPastEnd, 10, 0x7FFFFFF0u);
  FBytes Huge = Good;
  PutU32(Huge, 18, 0x40000000u);
  const FBytes Damaged[] = {Cut, ZeroHeight, Palette, Compressed, OffsetPastEnd, Huge, FBytes(Good.begin(), Good.begin() + 30)};
  for (const FBytes& File : Damaged)
  {
    IImageWrapperPtr Wrapper = Create(EImageFormat::BMP);
    EXPECT_FALSE(Wrapper->SetCompressed(File.data(), static_cast<int32>(File.size())));
    const TArray<uint8>* Raw = nullptr;
    EXPECT_FALSE(Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw));
    EXPECT_EQ(Wrapper->GetWidth(), 0);
  }

  const FBytes Pixels = MakeGradient(6, 4);
  IImageWrapperPtr Writer = Create(EImageFormat::BMP);
  ASSERT_TRUE(Writer->SetRaw(Pixels.data(), static_cast<int32>(Pixels.size()), 6, 4, ERGBFormat::BGRA, 8));
  EXPECT_EQ(Writer->GetCompressed().Num(), 0);
}

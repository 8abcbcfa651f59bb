#include "ImageWrapperTestHelpers.h"

#include <fstream>
#include <random>
#include <sstream>

using namespace ImageWrapperTest;

TEST(ImageWrapperModule, MakesAWrapperPerKnownFormat)
{
  EXPECT_TRUE(Create(EImageFormat::PNG).IsValid());
  EXPECT_TRUE(Create(EImageFormat::JPEG).IsValid());
  EXPECT_TRUE(Create(EImageFormat::BMP).IsValid());
  EXPECT_FALSE(Create(EImageFormat::Invalid).IsValid());
  EXPECT_NE(Create(EImageFormat::PNG).Get(), Create(EImageFormat::PNG).Get());
}

// Each wrapper refuses noise, empty input and the other formats' files, and stays empty after.
TEST(ImageWrapperModule, WrappersRefuseWhatIsNotTheirFormat)
{
  const FBytes Pixels = MakeGradient(16, 16);
  const FBytes Png = Encode(EImageFormat::PNG, Pixels, 16, 16);
  const FBytes Jpeg = Encode(EImageFormat::JPEG, Pixels, 16, 16);
  std::mt19937 Random(7);
  FBytes Noise(4096);
  for (uint8& Byte : Noise)
  {
    Byte = static_cast<uint8>(Random());
  }
  FBytes PngHeaderThenNoise(Png.begin(), Png.begin() + 33);
  PngHeaderThenNoise.insert(PngHeaderThenNoise.end(), Noise.begin(), Noise.end());
  FBytes JpegHeaderThenNoise(Jpeg.begin(), Jpeg.begin() + Jpeg.size() / 3);
  JpegHeaderThenNoise.insert(JpegHeaderThenNoise.end(), Noise.begin(), Noise.end());

  struct FCase
  {
    EImageFormat::Type Format;
    FBytes Data;
  };
  const FCase Cases[] = {
    {EImageFormat::PNG, Jpeg},         {EImageFormat::PNG, Noise},   {EImageFormat::PNG, PngHeaderThenNoise},
    {EImageFormat::JPEG, Png},         {EImageFormat::JPEG, Noise},  {EImageFormat::JPEG, JpegHeaderThenNoise},
    {EImageFormat::BMP, Png},          {EImageFormat::BMP, Noise},   {EImageFormat::PNG, {}},
    {EImageFormat::JPEG, {}},          {EImageFormat::BMP, {}},
  };
  for (size_t I = 0; I < std::size(Cases); ++I)
  {
    SCOPED_TRACE(I);
    IImageWrapperPtr Wrapper = Create(Cases[I].Format);
    const bool bAccepted = Wrapper->SetCompressed(Cases[I].Data.data(), static_cast<int32>(Cases[I].Data.size()));
    const TArray<uint8>* Raw = nullptr;
    // A damaged body may pass the header check; it must then fail to decode.
    EXPECT_FALSE(bAccepted && Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw));
    EXPECT_EQ(Raw, nullptr);
  }
}

namespace
{
// A value of this process's /proc status in bytes ("VmRSS", "VmHWM").
int64 ReadStatusBytes(const std::string& Field)
{
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
  {
    if (Line.rfind(Field + ":", 0) == 0)
    {
      std::istringstream Value(Line.substr(Field.size() + 1));
      int64 Kb = 0;
      Value >> Kb;
      return Kb * 1024;
    }
  }
  return -1;
}

uint32 Crc32(const uint8* Data, size_t Size)
{
  uint32 Crc = 0xFFFFFFFFu;
  for (size_t I = 0; I < Size; ++I)
  {
    Crc ^= Data[I];
    for (int Bit = 0; Bit < 8; ++Bit)
    {
      Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
    }
  }
  return ~Crc;
}

void PutBigEndian(FBytes& Out, size_t At, uint32 Value, int Bytes)
{
  for (int I = 0; I < Bytes; ++I)
  {
    Out[At + I] = static_cast<uint8>(Value >> (8 * (Bytes - 1 - I)));
  }
}

// A small PNG whose header claims Width x Height, with the header's checksum made to match.
FBytes LyingPng(uint32 Width, uint32 Height)
{
  FBytes Png = Encode(EImageFormat::PNG, MakeGradient(2, 2), 2, 2);
  PutBigEndian(Png, 16, Width, 4);
  PutBigEndian(Png, 20, Height, 4);
  PutBigEndian(Png, 29, Crc32(Png.data() + 12, 17), 4);
  return Png;
}

// A small JPEG whose frame header claims Width x Height.
FBytes LyingJpeg(uint32 Width, uint32 Height)
{
  FBytes Jpeg = Encode(EImageFormat::JPEG, MakeGradient(16, 16), 16, 16);
  for (size_t I = 2; I + 9 < Jpeg.size(); ++I)
  {
    if (Jpeg[I] == 0xFF && Jpeg[I + 1] == 0xC0)
    {
      PutBigEndian(Jpeg, I + 5, Height, 2);
      PutBigEndian(Jpeg, I + 7, Width, 2);
      return Jpeg;
    }
  }
  return {};
}
}  // namespace

// A few bytes whose header claims a huge picture are refused without the decoder reserving or
// filling memory for it: above the largest side, or with too little PNG data, at the header;
// otherwise at the first row that is missing.
TEST(ImageWrapperModule, HeadersLyingAboutTheSizeAreRefusedWithLittleMemory)
{
  struct FCase
  {
    EImageFormat::Type Format;
    FBytes Data;
    bool bHeaderRefused;
  };
  const FCase Cases[] = {
    {EImageFormat::PNG, LyingPng(23170, 23170), true},
    {EImageFormat::PNG, LyingPng(16384, 16384), true},  // its image data could never hold the pixels
    {EImageFormat::JPEG, LyingJpeg(23170, 23170), true},
    {EImageFormat::JPEG, LyingJpeg(16384, 16000), false},
  };
  for (size_t I = 0; I < std::size(Cases); ++I)
  {
    SCOPED_TRACE(I);
    ASSERT_FALSE(Cases[I].Data.empty());
    ASSERT_LT(Cases[I].Data.size(), 1000u);
    // Makes the peak figure start from here (no effect where the kernel does not offer it).
    std::ofstream("/proc/self/clear_refs") << "5";
    const int64 Before = ReadStatusBytes("VmRSS");
    IImageWrapperPtr Wrapper = Create(Cases[I].Format);
    const bool bHeader = Wrapper->SetCompressed(Cases[I].Data.data(), static_cast<int32>(Cases[I].Data.size()));
    EXPECT_EQ(bHeader, !Cases[I].bHeaderRefused);
    const TArray<uint8>* Raw = nullptr;
    EXPECT_FALSE(bHeader && Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw));
    Wrapper.Reset();
    EXPECT_LT(ReadStatusBytes("VmHWM") - Before, int64(100) << 20);
  }
}

// SetRaw takes only whole 8-bit pictures of 4 bytes a pixel in a known order.
TEST(ImageWrapperModule, SetRawChecksItsArguments)
{
  const FBytes Pixels = MakeGradient(4, 3);
  const int32 Size = static_cast<int32>(Pixels.size());
  struct FCase
  {
    const void* Data;
    int32 Size;
    int32 Width;
    int32 Height;
    ERGBFormat::Type Format;
    int32 BitDepth;
    bool bAccepted;
  };
  const FCase Cases[] = {
    {Pixels.data(), Size, 4, 3, ERGBFormat::BGRA, 8, true},
    {Pixels.data(), Size, 4, 3, ERGBFormat::RGBA, 8, true},
    {Pixels.data(), Size - 1, 4, 3, ERGBFormat::BGRA, 8, false},
    {Pixels.data(), Size, 3, 4, ERGBFormat::BGRA, 16, false},
    {Pixels.data(), Size, 4, 3, ERGBFormat::Invalid, 8, false},
    {Pixels.data(), Size, 0, 3, ERGBFormat::BGRA, 8, false},
    {Pixels.data(), Size, -4, -3, ERGBFormat::BGRA, 8, false},
    {nullptr, Size, 4, 3, ERGBFormat::BGRA, 8, false},
    {Pixels.data(), Size, 65536, 65536, ERGBFormat::BGRA, 8, false},
  };
  for (const EImageFormat::Type Format : {EImageFormat::PNG, EImageFormat::JPEG})
  {
    for (size_t I = 0; I < std::size(Cases); ++I)
    {
      SCOPED_TRACE(testing::Message() << "format " << Format << " case " << I);
      const FCase& Case = Cases[I];
      IImageWrapperPtr Wrapper = Create(Format);
      EXPECT_EQ(Wrapper->SetRaw(Case.Data, Case.Size, Case.Width, Case.Height, Case.Format, Case.BitDepth), Case.bAccepted);
      EXPECT_EQ(Wrapper->GetCompressed().Num() > 0, Case.bAccepted);
    }
  }
}

// GetRaw answers only 8-bit requests in a known order, and a refused request changes nothing.
TEST(ImageWrapperModule, GetRawChecksItsArguments)
{
  const FBytes Pixels = MakeGradient(4, 3);
  const FBytes Png = Encode(EImageFormat::PNG, Pixels, 4, 3);
  IImageWrapperPtr Wrapper = Create(EImageFormat::PNG);
  ASSERT_TRUE(Wrapper->SetCompressed(Png.data(), static_cast<int32>(Png.size())));
  const TArray<uint8>* Raw = nullptr;
  EXPECT_FALSE(Wrapper->GetRaw(ERGBFormat::BGRA, 16, Raw));
  EXPECT_FALSE(Wrapper->GetRaw(ERGBFormat::Invalid, 8, Raw));
  EXPECT_EQ(Raw, nullptr);
  ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw));
  EXPECT_EQ(ToBytes(*Raw), Pixels);
  // The bytes given to SetCompressed come back from GetCompressed unchanged.
  EXPECT_EQ(ToBytes(Wrapper->GetCompressed()), Png);
}

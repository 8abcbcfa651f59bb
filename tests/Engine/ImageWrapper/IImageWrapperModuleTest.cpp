#include "ImageWrapperTestHelpers.h"

#include <random>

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

#include "ImageWrapperTestHelpers.h"

#include "Formats/JpegImageWrapper.h"

#include <cstdio>

#include <jpeglib.h>

using namespace ImageWrapperTest;

namespace
{
// A picture of flat blocks, which JPEG keeps close at good quality.
FBytes MakeBlocks(int32 Width, int32 Height)
{
  FBytes Pixels(static_cast<size_t>(Width) * Height * 4);
  for (int32 Y = 0; Y < Height; ++Y)
  {
    for (int32 X = 0; X < Width; ++X)
    {
      uint8* P = &Pixels[(static_cast<size_t>(Y) * Width + X) * 4];
      const bool bLeft = X < Width / 2;
      const bool bTop = Y < Height / 2;
      P[0] = bLeft ? 200 : 30;
      P[1] = bTop ? 180 : 60;
      P[2] = bLeft == bTop ? 220 : 40;
      P[3] = 255;
    }
  }
  return Pixels;
}

// A one-channel JPEG of a dark-to-light ramp, written with libjpeg itself.
FBytes MakeGreyJpeg(int32 Width, int32 Height)
{
  FBytes Ramp(static_cast<size_t>(Width) * Height);
  for (size_t I = 0; I < Ramp.size(); ++I)
  {
    Ramp[I] = static_cast<uint8>(255 * I / (Ramp.size() - 1));
  }
  jpeg_compress_struct Info;
  jpeg_error_mgr Error;
  Info.err = jpeg_std_error(&Error);
  jpeg_create_compress(&Info);
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  jpeg_mem_dest(&Info, &Buffer, &Size);
  Info.image_width = static_cast<JDIMENSION>(Width);
  Info.image_height = static_cast<JDIMENSION>(Height);
  Info.input_components = 1;
  Info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, 95, TRUE);
  jpeg_start_compress(&Info, TRUE);
  while (Info.next_scanline < Info.image_height)
  {
    JSAMPROW Row = &Ramp[static_cast<size_t>(Info.next_scanline) * Width];
    jpeg_write_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  FBytes File(Buffer, Buffer + Size);
  std::free(Buffer);
  return File;
}
}  // namespace

// A JPEG written from raw pixels decodes close to them, alpha 255, and ffmpeg reads it as a JPEG of
// that size with the same colours.
TEST(JpegImageWrapper, RoundTripIsCloseAndFfmpegReadsIt)
{
  FScratchFolder Folder;
  const FBytes Pixels = MakeBlocks(64, 32);
  const FBytes Jpeg = Encode(EImageFormat::JPEG, Pixels, 64, 32, 95);
  ASSERT_FALSE(Jpeg.empty());
  EXPECT_EQ(Jpeg[0], 0xFF);
  EXPECT_EQ(Jpeg[1], 0xD8);

  int32 Width = 0;
  int32 Height = 0;
  const FBytes Ours = Decode(EImageFormat::JPEG, Jpeg, ERGBFormat::BGRA, &Width, &Height);
  ASSERT_EQ(Ours.size(), Pixels.size());
  EXPECT_EQ(Width, 64);
  EXPECT_EQ(Height, 32);
  EXPECT_LE(MeanColorDifference(Ours, Pixels), 3.0);
  for (size_t I = 3; I < Ours.size(); I += 4)
  {
    ASSERT_EQ(Ours[I], 255);
  }
  EXPECT_EQ(Decode(EImageFormat::JPEG, Jpeg, ERGBFormat::RGBA), SwapRedBlue(Ours));

  WriteFile(Folder / "blocks.jpeg", Jpeg.data(), Jpeg.size());
  EXPECT_EQ(Probe(Folder / "blocks.jpeg"), "mjpeg,64,32");
  const FBytes Theirs = DecodeWithFfmpeg(Folder / "blocks.jpeg");
  ASSERT_EQ(Theirs.size(), Pixels.size());
  EXPECT_LE(MeanColorDifference(Theirs, Ours), 3.0);
}

// Quality 0 is the default (85); lower qualities make smaller files.
TEST(JpegImageWrapper, QualityZeroIsTheDefault)
{
  const FBytes Pixels = MakeGradient(96, 64);
  EXPECT_EQ(Encode(EImageFormat::JPEG, Pixels, 96, 64, 0), Encode(EImageFormat::JPEG, Pixels, 96, 64, 85));
  EXPECT_LT(Encode(EImageFormat::JPEG, Pixels, 96, 64, 10).size(), Encode(EImageFormat::JPEG, Pixels, 96, 64, 95).size());

  const std::pair<int32, int32> Cases[] = {{-5, 85}, {0, 85}, {1, 100}, {2, 2}, {50, 50}, {100, 100}, {250, 100}};
  for (const auto& [Quality, Expected] : Cases)
  {
    EXPECT_EQ(FJpegImageWrapper::JpegQualityOf(Quality), Expected) << Quality;
  }
}

// JPEGs of other writers decode as ffmpeg decodes them: ffmpeg's own, and a one-channel grey file
// from libjpeg, which reads as equal channels.
TEST(JpegImageWrapper, ReadsJpegsOfOtherWriters)
{
  FScratchFolder Folder;
  for (const std::string Layout : {"yuvj420p", "yuvj444p"})
  {
    SCOPED_TRACE(Layout);
    const fs::path File = Folder / (Layout + ".jpg");
    ASSERT_TRUE(MakeWithFfmpeg("gradients=size=64x32", Layout, File));
    const FBytes Ours = Decode(EImageFormat::JPEG, ReadFile(File));
    ASSERT_EQ(Ours.size(), 64u * 32u * 4u);
    EXPECT_LE(MeanColorDifference(Ours, DecodeWithFfmpeg(File)), 3.0);
  }

  const FBytes Grey = MakeGreyJpeg(20, 10);
  const FBytes Ours = Decode(EImageFormat::JPEG, Grey);
  ASSERT_EQ(Ours.size(), 20u * 10u * 4u);
  for (size_t I = 0; I < Ours.size(); I += 4)
  {
    ASSERT_EQ(Ours[I], Ours[I + 1]);
    ASSERT_EQ(Ours[I], Ours[I + 2]);
    ASSERT_EQ(Ours[I + 3], 255);
  }
  EXPECT_LT(Ours[0], 40);
  EXPECT_GT(Ours[(20 * 10 - 1) * 4], 200);
}

// A JPEG cut short decodes to nothing rather than to a picture with grey rows.
TEST(JpegImageWrapper, TruncatedFileIsRefused)
{
  const FBytes Jpeg = Encode(EImageFormat::JPEG, MakeGradient(128, 128), 128, 128, 90);
  ASSERT_GT(Jpeg.size(), 1000u);
  const FBytes Cut(Jpeg.begin(), Jpeg.begin() + static_cast<std::ptrdiff_t>(Jpeg.size() / 2));
  EXPECT_TRUE(Decode(EImageFormat::JPEG, Cut).empty());
  const FBytes HeaderOnly(Jpeg.begin(), Jpeg.begin() + 20);
  EXPECT_TRUE(Decode(EImageFormat::JPEG, HeaderOnly).empty());
}

// A scan whose coded data stops early but that still ends with the end-of-picture marker is
// damaged data, not a picture with grey rows at its foot.
TEST(JpegImageWrapper, ScanCutShortBeforeItsEndMarkerIsRefused)
{
  const FBytes Jpeg = Encode(EImageFormat::JPEG, MakeGradient(128, 128), 128, 128, 90);
  ASSERT_GT(Jpeg.size(), 1000u);
  for (const double Kept : {0.5, 0.9})
  {
    SCOPED_TRACE(Kept);
    FBytes Cut(Jpeg.begin(), Jpeg.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(Jpeg.size()) * Kept));
    Cut.push_back(0xFF);
    Cut.push_back(0xD9);
    EXPECT_TRUE(Decode(EImageFormat::JPEG, Cut).empty());
  }
  EXPECT_FALSE(Decode(EImageFormat::JPEG, Jpeg).empty());
}

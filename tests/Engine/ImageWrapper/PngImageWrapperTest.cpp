#include "ImageWrapperTestHelpers.h"

using namespace ImageWrapperTest;

// What PNG stores comes back exactly, in either channel order, and ffmpeg reads the same picture.
TEST(PngImageWrapper, RoundTripIsExactAndFfmpegReadsIt)
{
  FScratchFolder Folder;
  const FBytes Pixels = MakeGradient(37, 19);
  const FBytes Png = Encode(EImageFormat::PNG, Pixels, 37, 19);
  ASSERT_FALSE(Png.empty());

  int32 Width = 0;
  int32 Height = 0;
  EXPECT_EQ(Decode(EImageFormat::PNG, Png, ERGBFormat::BGRA, &Width, &Height), Pixels);
  EXPECT_EQ(Width, 37);
  EXPECT_EQ(Height, 19);
  EXPECT_EQ(Decode(EImageFormat::PNG, Png, ERGBFormat::RGBA), SwapRedBlue(Pixels));

  WriteFile(Folder / "gradient.png", Png.data(), Png.size());
  EXPECT_EQ(Probe(Folder / "gradient.png"), "png,37,19");
  EXPECT_EQ(DecodeWithFfmpeg(Folder / "gradient.png"), Pixels);
}

// Raw pixels given as RGBA are stored as the same colours as their BGRA twin.
TEST(PngImageWrapper, RgbaInputStoresTheSameColours)
{
  const FBytes Pixels = MakeGradient(8, 4);
  const FBytes Rgba = SwapRedBlue(Pixels);
  IImageWrapperPtr Wrapper = Create(EImageFormat::PNG);
  ASSERT_TRUE(Wrapper->SetRaw(Rgba.data(), static_cast<int32>(Rgba.size()), 8, 4, ERGBFormat::RGBA, 8));
  EXPECT_EQ(Decode(EImageFormat::PNG, ToBytes(Wrapper->GetCompressed())), Pixels);
}

// PNG files of other layouts (grey, palette, 16-bit, no alpha) are read into 8-bit BGRA as ffmpeg
// reads them, alpha 255 where the file has none.
TEST(PngImageWrapper, ReadsOtherLayoutsWrittenByFfmpeg)
{
  FScratchFolder Folder;
  for (const std::string Layout : {"rgb24", "gray", "pal8", "rgba64be", "gray16be"})
  {
    SCOPED_TRACE(Layout);
    const fs::path File = Folder / (Layout + ".png");
    ASSERT_TRUE(MakeWithFfmpeg("testsrc=size=24x12", Layout, File));
    const FBytes Ours = Decode(EImageFormat::PNG, ReadFile(File));
    ASSERT_EQ(Ours.size(), 24u * 12u * 4u);
    EXPECT_LE(MaxColorDifference(Ours, DecodeWithFfmpeg(File)), 1);
    for (size_t I = 3; I < Ours.size(); I += 4)
    {
      ASSERT_EQ(Ours[I], 255);
    }
  }
}

// A PNG cut short (as a file still being written) is refused by GetRaw, not returned half-decoded.
TEST(PngImageWrapper, TruncatedFileIsRefused)
{
  const FBytes Png = Encode(EImageFormat::PNG, MakeGradient(64, 64), 64, 64);
  ASSERT_GT(Png.size(), 200u);
  for (const size_t Kept : {Png.size() / 2, Png.size() - 12, size_t(40)})
  {
    SCOPED_TRACE(Kept);
    const FBytes Cut(Png.begin(), Png.begin() + static_cast<std::ptrdiff_t>(Kept));
    EXPECT_TRUE(Decode(EImageFormat::PNG, Cut).empty());
  }
}

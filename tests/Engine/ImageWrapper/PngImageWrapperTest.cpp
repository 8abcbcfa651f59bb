#include "ImageWrapperTestHelpers.h"

#include <zlib.h>

#include <cstring>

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

namespace
{
// The filter byte of every row of an 8-bit RGBA PNG without interlacing: its IDAT data inflated.
std::vector<int> RowFilters(const FBytes& Png, int32 Width)
{
  std::vector<uint8> Deflated;
  for (size_t Offset = 8; Offset + 12 <= Png.size();)
  {
    const uint32 Length = (uint32(Png[Offset]) << 24) | (uint32(Png[Offset + 1]) << 16) | (uint32(Png[Offset + 2]) << 8) | Png[Offset + 3];
    if (std::memcmp(&Png[Offset + 4], "IDAT", 4) == 0)
    {
      Deflated.insert(Deflated.end(), Png.begin() + static_cast<std::ptrdiff_t>(Offset + 8),
                      Png.begin() + static_cast<std::ptrdiff_t>(Offset + 8 + Length));
    }
    Offset += 12 + Length;
  }
  std::vector<uint8> Rows(1 << 20);
  uLongf Size = static_cast<uLongf>(Rows.size());
  if (uncompress(Rows.data(), &Size, Deflated.data(), static_cast<uLong>(Deflated.size())) != Z_OK)
  {
    return {};
  }
  std::vector<int> Filters;
  for (size_t Row = 0; Row < Size; Row += 1 + static_cast<size_t>(Width) * 4)
  {
    Filters.push_back(Rows[Row]);
  }
  return Filters;
}
}  // namespace

// Quality 1 to 9 is a fast encoding at that zlib level with the Up filter on every row; the
// pictures come back exactly and ffmpeg reads them. Other values give the default encoding.
TEST(PngImageWrapper, FastLevelsUseTheUpFilterAndRoundTripExactly)
{
  FScratchFolder Folder;
  const FBytes Pixels = MakeGradient(64, 24);
  const FBytes Default = Encode(EImageFormat::PNG, Pixels, 64, 24);
  EXPECT_EQ(Encode(EImageFormat::PNG, Pixels, 64, 24, 42), Default);
  EXPECT_NE(RowFilters(Default, 64), std::vector<int>(24, 2));
  size_t PreviousSize = 0;
  for (const int32 Level : {9, 6, 1})
  {
    SCOPED_TRACE(Level);
    const FBytes Png = Encode(EImageFormat::PNG, Pixels, 64, 24, Level);
    ASSERT_FALSE(Png.empty());
    EXPECT_EQ(RowFilters(Png, 64), std::vector<int>(24, 2));
    EXPECT_EQ(Decode(EImageFormat::PNG, Png, ERGBFormat::BGRA), Pixels);
    EXPECT_GE(Png.size(), PreviousSize) << "a lower level never packs tighter here";
    PreviousSize = Png.size();
    WriteFile(Folder / "fast.png", Png.data(), Png.size());
    EXPECT_EQ(DecodeWithFfmpeg(Folder / "fast.png"), Pixels);
  }
  // RGBA input gives the same file as its BGRA twin.
  IImageWrapperPtr Wrapper = Create(EImageFormat::PNG);
  const FBytes Rgba = SwapRedBlue(Pixels);
  ASSERT_TRUE(Wrapper->SetRaw(Rgba.data(), static_cast<int32>(Rgba.size()), 64, 24, ERGBFormat::RGBA, 8));
  EXPECT_EQ(ToBytes(Wrapper->GetCompressed(1)), Encode(EImageFormat::PNG, Pixels, 64, 24, 1));
}

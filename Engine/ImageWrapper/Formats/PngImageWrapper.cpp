#include "Formats/PngImageWrapper.h"

#include "Math/NumericLimits.h"

#include <cstring>
#include <vector>

#include <png.h>

namespace
{
struct FPngSource
{
  const uint8* Data;
  SIZE_T Size;
  SIZE_T Offset;
};

void ReadFromMemory(png_structp Png, png_bytep Out, png_size_t Count)
{
  FPngSource* Source = static_cast<FPngSource*>(png_get_io_ptr(Png));
  if (Count > Source->Size - Source->Offset)
  {
    png_error(Png, "PNG data ends early");
  }
  std::memcpy(Out, Source->Data + Source->Offset, Count);
  Source->Offset += Count;
}

// libpng's default error handler prints and aborts; ours jumps back to the call that started the
// read, which then cleans up and fails.
[[noreturn]] void OnPngError(png_structp Png, png_const_charp /*Message*/)
{
  png_longjmp(Png, 1);
}

void OnPngWarning(png_structp /*Png*/, png_const_charp /*Message*/)
{
}

// The bytes of all image-data chunks of a PNG file (chunks cut short by the file's end count what
// the file holds of them).
uint64 ImageDataBytes(const uint8* Data, SIZE_T Size)
{
  uint64 Total = 0;
  for (SIZE_T At = 8; At + 8 <= Size;)
  {
    const uint64 Length = (uint64(Data[At]) << 24) | (uint64(Data[At + 1]) << 16) | (uint64(Data[At + 2]) << 8) | Data[At + 3];
    const uint64 Left = Size - At - 8;
    if (std::memcmp(Data + At + 4, "IDAT", 4) == 0)
    {
      Total += Length < Left ? Length : Left;
    }
    if (Length + 4 > Left)
    {
      break;
    }
    At += static_cast<SIZE_T>(Length) + 12;
  }
  return Total;
}

// Deflate packs at most about 1032 bytes into one: a file whose image data could not hold its
// pixels even so is refused at its header, before any memory is taken for them.
constexpr uint64 MaxInflateRatio = 1100;

void WriteToVector(png_structp Png, png_bytep Data, png_size_t Count)
{
  std::vector<uint8>* Out = static_cast<std::vector<uint8>*>(png_get_io_ptr(Png));
  Out->insert(Out->end(), Data, Data + Count);
}

void FlushNothing(png_structp /*Png*/)
{
}

// Writes Pixels (Width x Height, 4 bytes a pixel, B first when bBgra) as an 8-bit RGBA PNG at zlib
// level Level with the Up filter on every row: much faster than the adaptive filters, for frames
// that are written once and read once. The file is marked sRGB, as the default writer marks it.
bool WriteFastPng(const uint8* Pixels, int32 Width, int32 Height, bool bBgra, int32 Level, std::vector<uint8>& Out)
{
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (Png == nullptr)
  {
    return false;
  }
  png_infop Info = png_create_info_struct(Png);
  if (Info == nullptr || setjmp(png_jmpbuf(Png)))
  {
    png_destroy_write_struct(&Png, &Info);
    return false;
  }
  png_set_write_fn(Png, &Out, WriteToVector, FlushNothing);
  png_set_IHDR(Png, Info, static_cast<png_uint_32>(Width), static_cast<png_uint_32>(Height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_sRGB(Png, Info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_set_compression_level(Png, Level);
  png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_write_info(Png, Info);
  if (bBgra)
  {
    png_set_bgr(Png);
  }
  const size_t RowBytes = static_cast<size_t>(Width) * 4;
  for (int32 Row = 0; Row < Height; ++Row)
  {
    png_write_row(Png, const_cast<png_bytep>(Pixels + RowBytes * static_cast<size_t>(Row)));
  }
  png_write_end(Png, nullptr);
  png_destroy_write_struct(&Png, &Info);
  return true;
}

// Reads Data's header, and with Out (Width x Height x 4 bytes) its pixels. The whole file must be
// there, up to its end chunk, so that a picture still being written is not taken for a whole one.
bool ReadPng(const uint8* Data, SIZE_T Size, bool bBgra, int32& InOutWidth, int32& InOutHeight, uint8* Out)
{
  png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (Png == nullptr)
  {
    return false;
  }
  png_infop Info = png_create_info_struct(Png);
  if (Info == nullptr)
  {
    png_destroy_read_struct(&Png, nullptr, nullptr);
    return false;
  }
  FPngSource Source{Data, Size, 0};
  if (setjmp(png_jmpbuf(Png)))
  {
    png_destroy_read_struct(&Png, &Info, nullptr);
    return false;
  }
  png_set_read_fn(Png, &Source, ReadFromMemory);
  png_read_info(Png, Info);
  const png_uint_32 FileWidth = png_get_image_width(Png, Info);
  const png_uint_32 FileHeight = png_get_image_height(Png, Info);
  if (FileWidth > static_cast<png_uint_32>(MAX_int32) || FileHeight > static_cast<png_uint_32>(MAX_int32))
  {
    png_error(Png, "PNG too large");
  }
  const uint64 FilePixelBytes =
    (uint64(FileWidth) * png_get_channels(Png, Info) * png_get_bit_depth(Png, Info) + 7) / 8 * FileHeight;
  if (FilePixelBytes > ImageDataBytes(Data, Size) * MaxInflateRatio + 1024)
  {
    png_error(Png, "PNG data too short for its size");
  }
  if (Out == nullptr)
  {
    InOutWidth = static_cast<int32>(FileWidth);
    InOutHeight = static_cast<int32>(FileHeight);
    png_destroy_read_struct(&Png, &Info, nullptr);
    return true;
  }
  if (static_cast<int32>(FileWidth) != InOutWidth || static_cast<int32>(FileHeight) != InOutHeight)
  {
    png_error(Png, "PNG size changed");
  }

  const int ColorType = png_get_color_type(Png, Info);
  const int BitDepth = png_get_bit_depth(Png, Info);
  if (BitDepth == 16)
  {
    png_set_strip_16(Png);
  }
  if (ColorType == PNG_COLOR_TYPE_PALETTE)
  {
    png_set_palette_to_rgb(Png);
  }
  if (ColorType == PNG_COLOR_TYPE_GRAY && BitDepth < 8)
  {
    png_set_expand_gray_1_2_4_to_8(Png);
  }
  if (png_get_valid(Png, Info, PNG_INFO_tRNS))
  {
    png_set_tRNS_to_alpha(Png);
  }
  if (ColorType == PNG_COLOR_TYPE_GRAY || ColorType == PNG_COLOR_TYPE_GRAY_ALPHA)
  {
    png_set_gray_to_rgb(Png);
  }
  png_set_filler(Png, 0xFF, PNG_FILLER_AFTER);
  if (bBgra)
  {
    png_set_bgr(Png);
  }
  const int Passes = png_set_interlace_handling(Png);
  png_read_update_info(Png, Info);
  const SIZE_T Stride = static_cast<SIZE_T>(InOutWidth) * 4;
  if (png_get_rowbytes(Png, Info) != Stride)
  {
    png_error(Png, "PNG row layout not converted");
  }
  for (int Pass = 0; Pass < Passes; ++Pass)
  {
    for (int32 Y = 0; Y < InOutHeight; ++Y)
    {
      png_read_row(Png, Out + Y * Stride, nullptr);
    }
  }
  png_read_end(Png, nullptr);
  png_destroy_read_struct(&Png, &Info, nullptr);
  return true;
}
}  // namespace

bool FPngImageWrapper::ReadHeader()
{
  return ReadPng(CompressedData.GetData(), static_cast<SIZE_T>(CompressedData.Num()), false, Width, Height, nullptr);
}

bool FPngImageWrapper::Decode(ERGBFormat::Type Format, TArray<uint8>& Out) const
{
  // Every byte is written by the decoder: filling it first would only touch memory a damaged
  // file then never uses.
  Out.SetNumUninitialized(static_cast<int32>(RawSizeOf(Width, Height)));
  int32 DecodedWidth = Width;
  int32 DecodedHeight = Height;
  return ReadPng(CompressedData.GetData(), static_cast<SIZE_T>(CompressedData.Num()), Format == ERGBFormat::BGRA,
                 DecodedWidth, DecodedHeight, Out.GetData());
}

bool FPngImageWrapper::Encode(int32 Quality, TArray<uint8>& Out) const
{
  if (Quality >= 1 && Quality <= 9)
  {
    std::vector<uint8> Bytes;
    if (!WriteFastPng(RawData.GetData(), Width, Height, RawFormat == ERGBFormat::BGRA, Quality, Bytes) ||
        Bytes.size() > static_cast<size_t>(MAX_int32))
    {
      return false;
    }
    Out = TArray<uint8>(Bytes.data(), static_cast<int32>(Bytes.size()));
    return true;
  }

  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  Image.width = static_cast<png_uint_32>(Width);
  Image.height = static_cast<png_uint_32>(Height);
  Image.format = RawFormat == ERGBFormat::BGRA ? PNG_FORMAT_BGRA : PNG_FORMAT_RGBA;
  // One pass into a buffer of the largest size the file can have, then cut to what was written.
  png_alloc_size_t Size = PNG_IMAGE_PNG_SIZE_MAX(Image);
  if (Size == 0 || Size > static_cast<png_alloc_size_t>(MAX_int32))
  {
    return false;
  }
  Out.SetNum(static_cast<int32>(Size));
  if (png_image_write_to_memory(&Image, Out.GetData(), &Size, 0, RawData.GetData(), 0, nullptr) == 0 || Size == 0)
  {
    png_image_free(&Image);
    return false;
  }
  Out.SetNum(static_cast<int32>(Size));
  return true;
}

#include "Formats/JpegImageWrapper.h"

#include "Math/NumericLimits.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace
{
// libjpeg reports a fatal error by calling error_exit, which by default ends the process; ours
// jumps back to the call that started the work, which then cleans up and fails.
struct FJpegError
{
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

[[noreturn]] void OnJpegError(j_common_ptr Info)
{
  std::longjmp(reinterpret_cast<FJpegError*>(Info->err)->Jump, 1);
}

// The warnings libjpeg gives for damaged or missing picture data, after which it goes on with
// grey or repeated rows.
bool IsCorruptDataWarning(const jpeg_error_mgr& Manager)
{
  const int Code = Manager.msg_code;
  if (Code == JWRN_JPEG_EOF || Code == JWRN_BOGUS_PROGRESSION || Code == JWRN_NOT_SEQUENTIAL)
  {
    return true;
  }
  const char* Text = Code > 0 && Code <= Manager.last_jpeg_message ? Manager.jpeg_message_table[Code] : nullptr;
  return Text != nullptr && std::strncmp(Text, "Corrupt JPEG data", 17) == 0;
}

void OnJpegMessage(j_common_ptr Info, int Level)
{
  // A damaged or cut picture must not pass as a whole one (and one whose header lies about its
  // size must not be filled with grey rows for ever), so such a warning ends the work at once.
  if (Level < 0 && IsCorruptDataWarning(*Info->err))
  {
    OnJpegError(Info);
  }
}

void InitError(FJpegError& Error)
{
  jpeg_std_error(&Error.Manager);
  Error.Manager.error_exit = OnJpegError;
  Error.Manager.emit_message = OnJpegMessage;
}

J_COLOR_SPACE ColorSpaceOf(ERGBFormat::Type Format)
{
  return Format == ERGBFormat::BGRA ? JCS_EXT_BGRA : JCS_EXT_RGBA;
}

bool ReadJpegSize(const uint8* Data, int32 Size, int32& OutWidth, int32& OutHeight)
{
  jpeg_decompress_struct Info;
  FJpegError Error;
  InitError(Error);
  Info.err = &Error.Manager;
  jpeg_create_decompress(&Info);
  if (setjmp(Error.Jump))
  {
    jpeg_destroy_decompress(&Info);
    return false;
  }
  jpeg_mem_src(&Info, Data, static_cast<unsigned long>(Size));
  const bool bRead = jpeg_read_header(&Info, TRUE) == JPEG_HEADER_OK;
  OutWidth = static_cast<int32>(Info.image_width);
  OutHeight = static_cast<int32>(Info.image_height);
  jpeg_destroy_decompress(&Info);
  return bRead;
}

// Decodes into Out (Width x Height x 4 bytes). The picture's memory is taken only once its first
// row has decoded into FirstRow (Width x 4 bytes), so a header that lies about the size fails
// before it. Nothing here may own memory: an error jumps out past any destructor.
bool DecodeJpeg(const uint8* Data, int32 Size, J_COLOR_SPACE Space, int32 Width, int32 Height, uint8* FirstRow,
                TArray<uint8>& Out)
{
  jpeg_decompress_struct Info;
  FJpegError Error;
  InitError(Error);
  Info.err = &Error.Manager;
  jpeg_create_decompress(&Info);
  if (setjmp(Error.Jump))
  {
    jpeg_destroy_decompress(&Info);
    return false;
  }
  jpeg_mem_src(&Info, Data, static_cast<unsigned long>(Size));
  jpeg_read_header(&Info, TRUE);
  Info.out_color_space = Space;
  jpeg_start_decompress(&Info);
  if (static_cast<int32>(Info.output_width) != Width || static_cast<int32>(Info.output_height) != Height ||
      Info.output_components != 4)
  {
    jpeg_destroy_decompress(&Info);
    return false;
  }
  const SIZE_T Stride = static_cast<SIZE_T>(Width) * 4;
  JSAMPROW Row = FirstRow;
  jpeg_read_scanlines(&Info, &Row, 1);
  Out.SetNumUninitialized(static_cast<int32>(Stride * Height));
  std::memcpy(Out.GetData(), FirstRow, Stride);
  while (Info.output_scanline < Info.output_height)
  {
    Row = Out.GetData() + static_cast<SIZE_T>(Info.output_scanline) * Stride;
    jpeg_read_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_decompress(&Info);
  jpeg_destroy_decompress(&Info);
  return true;
}

// Encodes Pixels; the result is in a buffer of libjpeg's that the caller frees with std::free.
bool EncodeJpeg(const uint8* Pixels, J_COLOR_SPACE Space, int32 Width, int32 Height, int32 Quality,
                unsigned char*& OutBuffer, unsigned long& OutSize)
{
  jpeg_compress_struct Info;
  FJpegError Error;
  InitError(Error);
  Info.err = &Error.Manager;
  jpeg_create_compress(&Info);
  if (setjmp(Error.Jump))
  {
    jpeg_destroy_compress(&Info);
    return false;
  }
  jpeg_mem_dest(&Info, &OutBuffer, &OutSize);
  Info.image_width = static_cast<JDIMENSION>(Width);
  Info.image_height = static_cast<JDIMENSION>(Height);
  Info.input_components = 4;
  Info.in_color_space = Space;
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, Quality, TRUE);
  jpeg_start_compress(&Info, TRUE);
  while (Info.next_scanline < Info.image_height)
  {
    JSAMPROW Row = const_cast<uint8*>(Pixels) + static_cast<SIZE_T>(Info.next_scanline) * Width * 4;
    jpeg_write_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  return true;
}
}  // namespace

int32 FJpegImageWrapper::JpegQualityOf(int32 Quality)
{
  if (Quality <= 0)
  {
    return 85;
  }
  if (Quality == 1)
  {
    return 100;
  }
  return Quality > 100 ? 100 : Quality;
}

bool FJpegImageWrapper::ReadHeader()
{
  return ReadJpegSize(CompressedData.GetData(), CompressedData.Num(), Width, Height);
}

bool FJpegImageWrapper::Decode(ERGBFormat::Type Format, TArray<uint8>& Out) const
{
  TArray<uint8> FirstRow;
  FirstRow.SetNumUninitialized(Width * 4);
  return DecodeJpeg(CompressedData.GetData(), CompressedData.Num(), ColorSpaceOf(Format), Width, Height,
                    FirstRow.GetData(), Out);
}

bool FJpegImageWrapper::Encode(int32 Quality, TArray<uint8>& Out) const
{
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  const bool bEncoded =
    EncodeJpeg(RawData.GetData(), ColorSpaceOf(RawFormat), Width, Height, JpegQualityOf(Quality), Buffer, Size);
  if (bEncoded && Size > 0 && Size <= static_cast<unsigned long>(MAX_int32))
  {
    Out = TArray<uint8>(Buffer, static_cast<int32>(Size));
  }
  std::free(Buffer);
  return Out.Num() > 0;
}

// Textures, and a small PNG and JPEG decoder on libpng and libjpeg into B8G8R8A8 pixels.
#include "Engine/Texture2D.h"

#include "Engine/Texture.h"
#include "Engine/TextureRenderTargetCube.h"
#include "Misc/FileHelper.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UTexture, "/Script/Engine", CLASS_None) {}
IMPLEMENT_UCLASS(UTexture2D, "/Script/Engine", CLASS_None) {}
IMPLEMENT_UCLASS(UTextureRenderTargetCube, "/Script/Engine", CLASS_None) {}

namespace
{
// Pictures beyond this edge length are refused: their pixels would not fit the size fields.
constexpr int32 MaxEdge = 16384;

bool DecodePng(const TArray<uint8>& File, int32& OutWidth, int32& OutHeight, TArray<uint8>& OutBGRA, FString& OutError)
{
  png_image Image;
  std::memset(&Image, 0, sizeof(Image));
  Image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&Image, File.GetData(), static_cast<size_t>(File.Num())))
  {
    OutError = FString(Image.message);
    return false;
  }
  if (Image.width == 0 || Image.height == 0 || Image.width > MaxEdge || Image.height > MaxEdge)
  {
    png_image_free(&Image);
    OutError = TEXT("the picture's size is out of range");
    return false;
  }
  Image.format = PNG_FORMAT_BGRA;
  OutBGRA.SetNum(static_cast<int32>(PNG_IMAGE_SIZE(Image)));
  if (!png_image_finish_read(&Image, nullptr, OutBGRA.GetData(), 0, nullptr))
  {
    OutError = FString(Image.message);
    png_image_free(&Image);
    return false;
  }
  OutWidth = static_cast<int32>(Image.width);
  OutHeight = static_cast<int32>(Image.height);
  return true;
}

struct FJpegError
{
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr Info)
{
  FJpegError* Error = reinterpret_cast<FJpegError*>(Info->err);
  Info->err->format_message(Info, Error->Message);
  std::longjmp(Error->Jump, 1);
}

bool DecodeJpeg(const TArray<uint8>& File, int32& OutWidth, int32& OutHeight, TArray<uint8>& OutBGRA, FString& OutError)
{
  jpeg_decompress_struct Info;
  FJpegError Error;
  Info.err = jpeg_std_error(&Error.Manager);
  Error.Manager.error_exit = &OnJpegError;
  Error.Message[0] = 0;
  TArray<uint8> Row;
  if (setjmp(Error.Jump))
  {
    jpeg_destroy_decompress(&Info);
    OutError = FString(Error.Message);
    return false;
  }
  jpeg_create_decompress(&Info);
  jpeg_mem_src(&Info, File.GetData(), static_cast<unsigned long>(File.Num()));
  jpeg_read_header(&Info, TRUE);
  Info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&Info);
  if (Info.output_width == 0 || Info.output_height == 0 || Info.output_width > MaxEdge || Info.output_height > MaxEdge)
  {
    jpeg_destroy_decompress(&Info);
    OutError = TEXT("the picture's size is out of range");
    return false;
  }
  OutWidth = static_cast<int32>(Info.output_width);
  OutHeight = static_cast<int32>(Info.output_height);
  OutBGRA.SetNum(OutWidth * OutHeight * 4);
  Row.SetNum(OutWidth * 3);
  while (Info.output_scanline < Info.output_height)
  {
    const int32 Y = static_cast<int32>(Info.output_scanline);
    JSAMPROW RowPointer = Row.GetData();
    jpeg_read_scanlines(&Info, &RowPointer, 1);
    uint8* Out = OutBGRA.GetData() + Y * OutWidth * 4;
    for (int32 X = 0; X < OutWidth; ++X)
    {
      Out[X * 4 + 0] = Row[X * 3 + 2];
      Out[X * 4 + 1] = Row[X * 3 + 1];
      Out[X * 4 + 2] = Row[X * 3 + 0];
      Out[X * 4 + 3] = 255;
    }
  }
  jpeg_finish_decompress(&Info);
  jpeg_destroy_decompress(&Info);
  return true;
}
}  // namespace

UTexture2D* UTexture2D::CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat)
{
  if (InSizeX <= 0 || InSizeY <= 0 || InSizeX > MaxEdge || InSizeY > MaxEdge || InFormat != PF_B8G8R8A8)
  {
    return nullptr;
  }
  UTexture2D* Texture = NewObject<UTexture2D>(GetTransientPackage(), NAME_None, RF_Transient);
  Texture->SizeX = InSizeX;
  Texture->SizeY = InSizeY;
  Texture->PixelFormat = InFormat;
  Texture->MipData.SetNum(InSizeX * InSizeY * 4);
  std::memset(Texture->MipData.GetData(), 0, static_cast<size_t>(Texture->MipData.Num()));
  return Texture;
}

UTexture2D* UTexture2D::LoadFromFile(const FString& Filename, UObject* Outer, FName Name, FString& OutError)
{
  TArray<uint8> File;
  if (!FFileHelper::LoadFileToArray(File, *Filename))
  {
    OutError = TEXT("the file cannot be read");
    return nullptr;
  }
  int32 Width = 0;
  int32 Height = 0;
  TArray<uint8> Pixels;
  static const uint8 PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bool bDecoded = false;
  if (File.Num() >= 8 && std::memcmp(File.GetData(), PngSignature, 8) == 0)
  {
    bDecoded = DecodePng(File, Width, Height, Pixels, OutError);
  }
  else if (File.Num() >= 3 && File[0] == 0xFF && File[1] == 0xD8 && File[2] == 0xFF)
  {
    bDecoded = DecodeJpeg(File, Width, Height, Pixels, OutError);
  }
  else
  {
    OutError = TEXT("the file is neither PNG nor JPEG");
  }
  if (!bDecoded)
  {
    return nullptr;
  }
  UTexture2D* Texture = NewObject<UTexture2D>(Outer ? Outer : GetTransientPackage(), Name, RF_Public | RF_Standalone);
  Texture->SizeX = Width;
  Texture->SizeY = Height;
  Texture->MipData = std::move(Pixels);
  return Texture;
}

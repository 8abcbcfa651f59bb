// Textures; their pictures are decoded by the image wrapper module into B8G8R8A8 pixels.
#include "Engine/Texture2D.h"

#include "Engine/Texture.h"
#include "Engine/TextureRenderTargetCube.h"
#include "Misc/FileHelper.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include "IImageWrapperModule.h"

#include <cstring>
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UTexture, "/Script/Engine", CLASS_None) {}
IMPLEMENT_UCLASS(UTexture2D, "/Script/Engine", CLASS_None) {}
IMPLEMENT_UCLASS(UTextureRenderTargetCube, "/Script/Engine", CLASS_None) {}

namespace
{
// Pictures beyond this edge length are refused: their pixels would not fit the size fields.
constexpr int32 MaxEdge = 16384;

}  // namespace

// Refuses a bad size or format before any object is made, so a null result leaves nothing behind.
// The new texture lives in the transient package.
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
  // MaxEdge keeps this product inside int32: 16384 * 16384 * 4 is 1073741824, while twice that
  // edge would overflow.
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
  static const uint8 PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EImageFormat::Type Format = EImageFormat::Invalid;
  // The leading bytes choose the decoder; the file's extension plays no part. The length is tested
  // first so that a short file is not read past its end.
  if (File.Num() >= 8 && std::memcmp(File.GetData(), PngSignature, 8) == 0)
  {
    Format = EImageFormat::PNG;
  }
  else if (File.Num() >= 3 && File[0] == 0xFF && File[1] == 0xD8 && File[2] == 0xFF)
  {
    Format = EImageFormat::JPEG;
  }
  else
  {
    OutError = TEXT("the file is neither PNG nor JPEG");
    return nullptr;
  }
  const IImageWrapperPtr Wrapper = IImageWrapperModule::Get().CreateImageWrapper(Format);
  const TArray<uint8>* Raw = nullptr;
  // The calls depend on their order: a valid wrapper, then the compressed bytes, then the pixels.
  // BGRA at 8 bits matches PF_B8G8R8A8, the default that the loaded texture's PixelFormat keeps.
  if (!Wrapper.IsValid() || !Wrapper->SetCompressed(File.GetData(), File.Num()) ||
      !Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw) || Raw == nullptr)
  {
    OutError = TEXT("the picture cannot be decoded");
    return nullptr;
  }
  const int32 Width = Wrapper->GetWidth();
  const int32 Height = Wrapper->GetHeight();
  if (Width > MaxEdge || Height > MaxEdge)
  {
    OutError = TEXT("the picture is too large");
    return nullptr;
  }
  // Raw points to a const array, so the pixels are copied once here and that copy is moved into
  // the texture.
  TArray<uint8> Pixels = *Raw;
  UTexture2D* Texture = NewObject<UTexture2D>(Outer ? Outer : GetTransientPackage(), Name, RF_Public | RF_Standalone);
  Texture->SizeX = Width;
  Texture->SizeY = Height;
  Texture->MipData = std::move(Pixels);
  return Texture;
}

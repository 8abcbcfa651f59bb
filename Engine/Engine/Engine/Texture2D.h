// UTexture2D: a picture of B8G8R8A8 pixels, loaded from a PNG or JPEG file in the content folder
// ("/Game/Textures/T_Wood" is Content/Textures/T_Wood.png or .jpg) or made at run time.
#pragma once

#include "Containers/Array.h"
#include "Engine/Texture.h"

enum EPixelFormat
{
  PF_Unknown = 0,
  PF_B8G8R8A8 = 2,
};

class UTexture2D : public UTexture
{
  GENERATED_BODY(UTexture2D, UTexture)

public:
  UTexture2D() = default;

  /** A new texture of that size, all pixels zero; null for a size that is not positive or a
   *  format other than B8G8R8A8. */
  static UTexture2D* CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat = PF_B8G8R8A8);
  /** The picture of a PNG or JPEG file, inside Outer; null (with the reason) when the file does
   *  not decode. */
  static UTexture2D* LoadFromFile(const FString& Filename, UObject* Outer, FName Name, FString& OutError);

  int32 GetSizeX() const { return SizeX; }
  int32 GetSizeY() const { return SizeY; }
  EPixelFormat GetPixelFormat() const { return PixelFormat; }
  /** Rows from the top, four bytes a pixel in B, G, R, A order. */
  TArray<uint8>& GetMipData() { return MipData; }
  const TArray<uint8>& GetMipData() const { return MipData; }
  /** Tells the renderer that the pixels changed. */
  void UpdateResource() { ++ResourceVersion; }
  uint32 GetResourceVersion() const { return ResourceVersion; }

private:
  int32 SizeX = 0;
  int32 SizeY = 0;
  EPixelFormat PixelFormat = PF_B8G8R8A8;
  TArray<uint8> MipData;
  uint32 ResourceVersion = 0;
};

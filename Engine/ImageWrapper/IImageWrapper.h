// IImageWrapper: one picture in one file format, compressed or raw. To encode: SetRaw, then
// GetCompressed. To decode: SetCompressed, then GetRaw. Every failure is a false or an empty
// result; nothing here stops the program on a bad picture.
#pragma once

#include "Containers/Array.h"
#include "HAL/Platform.h"
#include "Templates/SharedPointer.h"

namespace EImageFormat
{
enum Type
{
  Invalid = -1,
  PNG = 0,
  JPEG,
  BMP,
};
}

// Channel order of raw pixels, 4 bytes a pixel at 8 bits a channel.
namespace ERGBFormat
{
enum Type
{
  Invalid = -1,
  RGBA = 0,
  BGRA,
};
}

class IImageWrapper
{
public:
  virtual ~IImageWrapper() = default;

  // The largest width and height SetCompressed takes: the largest texture side the renderer uses.
  static constexpr int32 MaxPictureSide = 16384;

  // Takes a copy of a compressed file's bytes and reads its header (size). False when the bytes are
  // not a picture of this wrapper's format or are wider or taller than MaxPictureSide; the wrapper
  // is then empty.
  virtual bool SetCompressed(const void* InCompressedData, int32 InCompressedSize) = 0;

  // Takes a copy of raw pixels: InRawSize bytes, rows top to bottom, tightly packed. False when the
  // size does not match InWidth x InHeight x 4 bytes, the format is invalid or InBitDepth is not 8.
  virtual bool SetRaw(const void* InRawData, int32 InRawSize, int32 InWidth, int32 InHeight,
                      ERGBFormat::Type InFormat, int32 InBitDepth) = 0;

  // The raw pixels encoded in this wrapper's format; empty when there are none or the encoder
  // fails. For JPEG, Quality is 1 to 100, 0 the default (85); for PNG, 1 to 9 is the zlib level of
  // a fast encoding, 0 the default encoding (see PngImageWrapper.h). A BMP wrapper only
  // decodes and always gives an empty array.
  virtual const TArray<uint8>& GetCompressed(int32 Quality = 0) = 0;

  // The picture as raw pixels in InFormat at InBitDepth bits a channel (8 only), rows top to bottom.
  // OutRawData points into the wrapper and stays valid until the wrapper is changed. False, with
  // OutRawData untouched, when there is no picture or the data does not decode.
  virtual bool GetRaw(ERGBFormat::Type InFormat, int32 InBitDepth, const TArray<uint8>*& OutRawData) = 0;

  // The picture's size in pixels, known after a successful SetCompressed or SetRaw; 0 otherwise.
  virtual int32 GetWidth() const = 0;
  virtual int32 GetHeight() const = 0;
};

typedef TSharedPtr<IImageWrapper> IImageWrapperPtr;

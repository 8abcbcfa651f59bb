// What the format wrappers share: the compressed bytes, the raw pixels with their size and channel
// order, and the checks of SetRaw and GetRaw. A format supplies its header reading, decoding and
// encoding.
#pragma once

#include "IImageWrapper.h"

class FImageWrapperBase : public IImageWrapper
{
public:
  bool SetCompressed(const void* InCompressedData, int32 InCompressedSize) override;
  bool SetRaw(const void* InRawData, int32 InRawSize, int32 InWidth, int32 InHeight, ERGBFormat::Type InFormat,
              int32 InBitDepth) override;
  const TArray<uint8>& GetCompressed(int32 Quality = 0) override;
  bool GetRaw(ERGBFormat::Type InFormat, int32 InBitDepth, const TArray<uint8>*& OutRawData) override;
  int32 GetWidth() const override { return Width; }
  int32 GetHeight() const override { return Height; }

protected:
  // Reads the size from CompressedData's header into Width and Height; false when it is not a
  // picture of this format.
  virtual bool ReadHeader() = 0;
  // Decodes CompressedData (whose header was read) into Out: Width x Height pixels of 4 bytes in
  // Format's order. False when the data is damaged.
  virtual bool Decode(ERGBFormat::Type Format, TArray<uint8>& Out) const = 0;
  // Encodes RawData (RawFormat order) into Out; false when the encoder fails or cannot write.
  virtual bool Encode(int32 Quality, TArray<uint8>& Out) const = 0;

  // Bytes of a picture of InWidth x InHeight at 4 bytes a pixel; -1 when it does not fit an int32.
  static int64 RawSizeOf(int32 InWidth, int32 InHeight);
  // Swaps the R and B bytes of every pixel.
  static void SwapRedAndBlue(TArray<uint8>& Pixels);

  TArray<uint8> CompressedData;
  TArray<uint8> RawData;
  ERGBFormat::Type RawFormat = ERGBFormat::Invalid;
  int32 Width = 0;
  int32 Height = 0;

private:
  void Reset();

  // The picture came from SetCompressed: GetCompressed hands those bytes back as they are.
  bool bCompressedIsSource = false;
};

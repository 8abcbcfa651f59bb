// Pictures the game wrote or showed, decoded for the suites to look at.
#pragma once

#include "Containers/Array.h"
#include "IImageWrapper.h"

/** 8-bit B, G, R, A pixels, rows from the top. */
struct FTestPicture
{
  int32 Width = 0;
  int32 Height = 0;
  TArray<uint8> Bgra;
};

/** The PNG or JPEG bytes decoded; an empty picture when they do not decode. */
FTestPicture DecodePicture(const uint8* Bytes, int32 Size, EImageFormat::Type Format);

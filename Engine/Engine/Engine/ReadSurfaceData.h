// How a surface is read back. The surfaces here are 8-bit colour, so the range compression and the
// cube face only describe the request: they change no pixel.
#pragma once

#include "HAL/Platform.h"

enum ERangeCompressionMode
{
  // Values in 0..1, as stored.
  RCM_UNorm,
  // Values in -1..1.
  RCM_SNorm,
  // Values scaled by the surface's own minimum and maximum.
  RCM_MinMaxNorm,
  // Values as they are.
  RCM_MinMax,
};

enum ECubeFace
{
  CubeFace_PosX = 0,
  CubeFace_NegX,
  CubeFace_PosY,
  CubeFace_NegY,
  CubeFace_PosZ,
  CubeFace_NegZ,
  CubeFace_MAX,
};

struct FReadSurfaceDataFlags
{
  explicit FReadSurfaceDataFlags(ERangeCompressionMode InCompressionMode = RCM_UNorm, ECubeFace InCubeFace = CubeFace_MAX)
      : CompressionMode(InCompressionMode), CubeFace(InCubeFace)
  {
  }

  ERangeCompressionMode GetCompressionMode() const { return CompressionMode; }
  ECubeFace GetCubeFace() const { return CubeFace; }

private:
  ERangeCompressionMode CompressionMode;
  ECubeFace CubeFace;
};

// The sun and the post-pass settings of a world's environment, as plain values: the world's
// environment (UWorldEnvironment) computes and keeps them, the renderer draws with them.
// Frame: the engine's (X forward, Y right, Z up); colours are linear.
#pragma once

#include "Math/Color.h"
#include "Math/Vector.h"

// The directional light.
struct FRenderSun
{
  // The direction the light travels (from the sun into the scene); need not be of unit length.
  FVector Direction = FVector(0.0f, 0.0f, -1.0f);
  FLinearColor Color = FLinearColor::White;
  float Intensity = 1.0f;
};

// The settings of the post pass; the defaults change nothing.
struct FRenderPostProcess
{
  // In stops: each +1 doubles the brightness.
  float Exposure = 0.0f;
  // 0 grey, 1 as it is.
  float Saturation = 1.0f;
  // Spread of the colours around middle grey: 1 as it is, below 1 flatter.
  float Contrast = 1.0f;
  // Darkening of the picture's corners: 0 none, 1 strong.
  float Vignette = 0.0f;
  // Darkening of creases and corners: 0 none; 1 a moderate, 4 a heavy shade.
  float AmbientOcclusion = 0.0f;
};

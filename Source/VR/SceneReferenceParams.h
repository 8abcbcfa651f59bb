// FSceneReferenceParams: the parameter block of the level's "C++Reference" function, eleven
// floats in the order the level reads them.
#pragma once

#include "HAL/Platform.h"

struct FSceneReferenceParams
{
  float ThinClouds = 0.0f;
  float CloudsLight = 0.0f;
  /** The sky colour as linear RGB with alpha. */
  float SkyColorR = 0.0f;
  float SkyColorG = 0.0f;
  float SkyColorB = 0.0f;
  float SkyColorA = 0.0f;
  float Saturation = 0.0f;
  float Contrast = 0.0f;
  /** The panel's exposure minus 1. */
  float Exposure = 0.0f;
  float Vignette = 0.0f;
  float HBAO = 0.0f;
};
static_assert(sizeof(FSceneReferenceParams) == 44, "C++Reference takes eleven floats");

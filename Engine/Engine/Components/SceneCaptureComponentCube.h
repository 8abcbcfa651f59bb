// USceneCaptureComponentCube: captures the scene around its location into a cube render target
// (the renderer does the drawing).
#pragma once

#include "Components/SceneComponent.h"

class UTextureRenderTargetCube;

class USceneCaptureComponentCube : public USceneComponent
{
  GENERATED_BODY(USceneCaptureComponentCube, USceneComponent)

public:
  USceneCaptureComponentCube() = default;

  UTextureRenderTargetCube* TextureTarget = nullptr;
  bool bCaptureEveryFrame = true;
};

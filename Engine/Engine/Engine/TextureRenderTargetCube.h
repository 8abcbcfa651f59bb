// UTextureRenderTargetCube: the cube a scene capture draws into. Content:
//   { "Kind": "TextureRenderTargetCube", "SizeX": 1024 }
#pragma once

#include "Engine/Texture.h"

class UTextureRenderTargetCube : public UTexture
{
  GENERATED_BODY(UTextureRenderTargetCube, UTexture)

public:
  UTextureRenderTargetCube() = default;

  /** Edge length of each cube face in pixels. */
  int32 SizeX = 512;
};

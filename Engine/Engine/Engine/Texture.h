// UTexture: the base of pictures materials and widgets draw with.
#pragma once

#include "UObject/Object.h"

class UTexture : public UObject
{
  GENERATED_BODY(UTexture, UObject)

public:
  UTexture() = default;
};

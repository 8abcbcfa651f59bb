// UMaterialInterface: what a surface is drawn with: a material or an instance of one. Parameter
// lookups walk from an instance up its parent chain to the material's defaults.
#pragma once

#include "Math/Color.h"
#include "UObject/Object.h"

class UMaterial;
class UTexture;

class UMaterialInterface : public UObject
{
  GENERATED_BODY(UMaterialInterface, UObject)

public:
  UMaterialInterface() = default;

  /** The material at the root of the chain; null for an instance without a parent. */
  virtual UMaterial* GetMaterial() { return nullptr; }
  const UMaterial* GetMaterial() const { return const_cast<UMaterialInterface*>(this)->GetMaterial(); }

  /** The value the surface is drawn with; false when neither the chain nor the material has
   *  the parameter. */
  virtual bool GetScalarParameterValue(FName, float&) const { return false; }
  virtual bool GetVectorParameterValue(FName, FLinearColor&) const { return false; }
  virtual bool GetTextureParameterValue(FName, UTexture*&) const { return false; }
};

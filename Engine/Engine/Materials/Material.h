// UMaterial: a material with named parameters and their default values (the renderer decides
// how they shade). Content:
//   { "Kind": "Material", "ScalarParameters": { "sel": 0.0 },
//     "VectorParameters": { "BaseColor": [1, 1, 1, 1] },
//     "TextureParameters": { "BaseMap": "/Game/Textures/T_Wood" } }
#pragma once

#include "Containers/Map.h"
#include "Materials/MaterialInterface.h"

class UMaterial : public UMaterialInterface
{
  GENERATED_BODY(UMaterial, UMaterialInterface)

public:
  UMaterial() = default;

  TMap<FName, float> ScalarParameters;
  TMap<FName, FLinearColor> VectorParameters;
  TMap<FName, UTexture*> TextureParameters;

  UMaterial* GetMaterial() override { return this; }
  bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
  bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
  bool GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const override;

  /** The engine's default surface material ("/Engine/DefaultMaterial"). */
  static UMaterial* GetDefaultMaterial();
};

// UMaterialInstance: a material interface with a parent and its own values for some of the
// parent's parameters; every other parameter comes from the parent chain.
#pragma once

#include "Containers/Array.h"
#include "Materials/MaterialInterface.h"

struct FScalarParameterValue
{
  FName ParameterName;
  float ParameterValue = 0.0f;
};

struct FVectorParameterValue
{
  FName ParameterName;
  FLinearColor ParameterValue;
};

struct FTextureParameterValue
{
  FName ParameterName;
  UTexture* ParameterValue = nullptr;
};

class UMaterialInstance : public UMaterialInterface
{
  GENERATED_BODY(UMaterialInstance, UMaterialInterface)

public:
  UMaterialInstance() = default;

  UMaterialInterface* Parent = nullptr;
  TArray<FScalarParameterValue> ScalarParameterValues;
  TArray<FVectorParameterValue> VectorParameterValues;
  TArray<FTextureParameterValue> TextureParameterValues;

  UMaterial* GetMaterial() override;
  bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
  bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
  bool GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const override;

protected:
  /** Parents that lead back to this instance are refused, so a lookup always ends. */
  bool SetParentInternal(UMaterialInterface* NewParent);
  void SetScalarParameterValueInternal(FName ParameterName, float Value);
  void SetVectorParameterValueInternal(FName ParameterName, const FLinearColor& Value);
  void SetTextureParameterValueInternal(FName ParameterName, UTexture* Value);
};

// UMaterialInstanceDynamic: a material instance made at run time whose parameters the game
// changes while it plays.
#pragma once

#include "Materials/MaterialInstance.h"

class UMaterialInstanceDynamic : public UMaterialInstance
{
  GENERATED_BODY(UMaterialInstanceDynamic, UMaterialInstance)

public:
  UMaterialInstanceDynamic() = default;

  /** A new instance of ParentMaterial inside InOuter (the transient package when null); null
   *  without a parent. */
  static UMaterialInstanceDynamic* Create(UMaterialInterface* ParentMaterial, UObject* InOuter);

  void SetScalarParameterValue(FName ParameterName, float Value) { SetScalarParameterValueInternal(ParameterName, Value); }
  void SetVectorParameterValue(FName ParameterName, const FLinearColor& Value) { SetVectorParameterValueInternal(ParameterName, Value); }
  void SetTextureParameterValue(FName ParameterName, UTexture* Value) { SetTextureParameterValueInternal(ParameterName, Value); }

  /** The value of the parameter through the chain; 0 when there is none. */
  float K2_GetScalarParameterValue(FName ParameterName) const;
  FLinearColor K2_GetVectorParameterValue(FName ParameterName) const;

  /** Takes Source's own parameter values in place of this instance's. */
  void CopyParameterOverrides(UMaterialInstance* Source);
  void ClearParameterValues();
};

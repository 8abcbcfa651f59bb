// UMaterialInstanceConstant: a material instance stored as content:
//   { "Kind": "MaterialInstance", "Parent": "/Game/Materials/M_Base",
//     "ScalarParameters": { ... }, "VectorParameters": { ... }, "TextureParameters": { ... } }
#pragma once

#include "Materials/MaterialInstance.h"

class UMaterialInstanceConstant : public UMaterialInstance
{
  GENERATED_BODY(UMaterialInstanceConstant, UMaterialInstance)

public:
  UMaterialInstanceConstant() = default;

  /** Used by the content loader; false when the parent would make a cycle. */
  bool SetParentEditorOnly(UMaterialInterface* NewParent) { return SetParentInternal(NewParent); }
  void SetScalarParameterValueEditorOnly(FName Name, float Value) { SetScalarParameterValueInternal(Name, Value); }
  void SetVectorParameterValueEditorOnly(FName Name, const FLinearColor& Value) { SetVectorParameterValueInternal(Name, Value); }
  void SetTextureParameterValueEditorOnly(FName Name, UTexture* Value) { SetTextureParameterValueInternal(Name, Value); }
};

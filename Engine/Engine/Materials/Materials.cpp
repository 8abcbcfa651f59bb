// Parameter lookups of materials and their instances, and dynamic instances.
#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "Materials/MaterialInstanceDynamic.h"

#include "UObject/Casts.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/CompiledIn.h"

// The abstract flag marks the two classes that exist to be derived from; instances are made of the
// other three.
IMPLEMENT_UCLASS(UMaterialInterface, "/Script/Engine", CLASS_Abstract) {}
IMPLEMENT_UCLASS(UMaterial, "/Script/Engine", CLASS_None) {}
IMPLEMENT_UCLASS(UMaterialInstance, "/Script/Engine", CLASS_Abstract) {}
IMPLEMENT_UCLASS(UMaterialInstanceConstant, "/Script/Engine", CLASS_None) {}
IMPLEMENT_UCLASS(UMaterialInstanceDynamic, "/Script/Engine", CLASS_None) {}

namespace
{
// Looks in one instance's own list and stops at the first match. On a miss OutValue is left
// untouched, which lets the caller go on to the parent with the same variable.
template <class ValueType, class EntryType>
bool FindOwn(const TArray<EntryType>& Values, FName Name, ValueType& OutValue)
{
  for (const EntryType& Entry : Values)
  {
    if (Entry.ParameterName == Name)
    {
      OutValue = Entry.ParameterValue;
      return true;
    }
  }
  return false;
}

// Overwrites the entry of that name or appends a new one, so repeated sets keep one entry per name
// and the list does not grow while a game animates a parameter.
template <class ValueType, class EntryType>
void SetOwn(TArray<EntryType>& Values, FName Name, const ValueType& Value)
{
  for (EntryType& Entry : Values)
  {
    if (Entry.ParameterName == Name)
    {
      Entry.ParameterValue = Value;
      return;
    }
  }
  EntryType Entry;
  Entry.ParameterName = Name;
  Entry.ParameterValue = Value;
  Values.Add(Entry);
}
}  // namespace

// The end of a lookup that no instance answered: the material's own map decides, and a miss leaves
// OutValue as the caller set it.
bool UMaterial::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
  const float* Value = ScalarParameters.Find(ParameterName);
  if (Value)
  {
    OutValue = *Value;
  }
  return Value != nullptr;
}

bool UMaterial::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
  const FLinearColor* Value = VectorParameters.Find(ParameterName);
  if (Value)
  {
    OutValue = *Value;
  }
  return Value != nullptr;
}

// The result tells whether the name exists, not whether a texture is set: a name stored with a
// null texture yields true and null.
bool UMaterial::GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const
{
  UTexture* const* Value = TextureParameters.Find(ParameterName);
  if (Value)
  {
    OutValue = *Value;
  }
  return Value != nullptr;
}

// Made on the first call and handed out again while it stays valid. Nothing here fills in
// parameters.
UMaterial* UMaterial::GetDefaultMaterial()
{
  static UMaterial* Default = nullptr;
  if (!IsValid(Default))
  {
    UPackage* Package = CreatePackage(nullptr, TEXT("/Engine/DefaultMaterial"));
    Default = NewObject<UMaterial>(Package, TEXT("DefaultMaterial"), RF_Public | RF_Standalone);
  }
  return Default;
}

// Climbs one parent per call until a material answers. The recursion ends because
// SetParentInternal refuses cycles.
UMaterial* UMaterialInstance::GetMaterial()
{
  return Parent ? Parent->GetMaterial() : nullptr;
}

// The instance's own value wins, and the parent is asked on a miss alone, so the override nearest
// to the instance is the one returned.
bool UMaterialInstance::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
  return FindOwn(ScalarParameterValues, ParameterName, OutValue) ||
         (Parent && Parent->GetScalarParameterValue(ParameterName, OutValue));
}

bool UMaterialInstance::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
  return FindOwn(VectorParameterValues, ParameterName, OutValue) ||
         (Parent && Parent->GetVectorParameterValue(ParameterName, OutValue));
}

bool UMaterialInstance::GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const
{
  return FindOwn(TextureParameterValues, ParameterName, OutValue) ||
         (Parent && Parent->GetTextureParameterValue(ParameterName, OutValue));
}

// Walks up from the new parent and refuses it if this instance is met. With B as parent of A,
// giving B the parent A walks A, then B, and returns false; the old parent stays. Null passes and
// detaches the instance.
bool UMaterialInstance::SetParentInternal(UMaterialInterface* NewParent)
{
  for (const UMaterialInterface* Walk = NewParent; Walk;)
  {
    if (Walk == this)
    {
      return false;
    }
    // A plain material has no parent, so the failed cast ends the walk.
    const UMaterialInstance* Instance = Cast<UMaterialInstance>(Walk);
    Walk = Instance ? Instance->Parent : nullptr;
  }
  Parent = NewParent;
  return true;
}

// Sets an override on this instance alone. The parent's value is hidden, not changed.
void UMaterialInstance::SetScalarParameterValueInternal(FName ParameterName, float Value)
{
  SetOwn(ScalarParameterValues, ParameterName, Value);
}

void UMaterialInstance::SetVectorParameterValueInternal(FName ParameterName, const FLinearColor& Value)
{
  SetOwn(VectorParameterValues, ParameterName, Value);
}

void UMaterialInstance::SetTextureParameterValueInternal(FName ParameterName, UTexture* Value)
{
  SetOwn(TextureParameterValues, ParameterName, Value);
}

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* ParentMaterial, UObject* InOuter)
{
  if (!ParentMaterial)
  {
    return nullptr;
  }
  UMaterialInstanceDynamic* Instance = NewObject<UMaterialInstanceDynamic>(InOuter ? InOuter : GetTransientPackage());
  // The result can be ignored: an instance made one line earlier cannot be in its parent's chain.
  Instance->SetParentInternal(ParentMaterial);
  return Instance;
}

float UMaterialInstanceDynamic::K2_GetScalarParameterValue(FName ParameterName) const
{
  // The lookup leaves this zero alone when nothing in the chain has the name, so a missing
  // parameter looks the same as one set to 0.
  float Value = 0.0f;
  GetScalarParameterValue(ParameterName, Value);
  return Value;
}

FLinearColor UMaterialInstanceDynamic::K2_GetVectorParameterValue(FName ParameterName) const
{
  FLinearColor Value(0.0f, 0.0f, 0.0f, 0.0f);
  GetVectorParameterValue(ParameterName, Value);
  return Value;
}

// Replaces the three lists as a whole: overrides missing from Source disappear here. Values Source
// merely inherits are not taken, and Parent stays as it is, so the two can still read differently.
void UMaterialInstanceDynamic::CopyParameterOverrides(UMaterialInstance* Source)
{
  if (!Source || Source == this)
  {
    return;
  }
  ScalarParameterValues = Source->ScalarParameterValues;
  VectorParameterValues = Source->VectorParameterValues;
  TextureParameterValues = Source->TextureParameterValues;
}

// Drops the overrides but keeps Parent, so lookups fall through to the chain again.
void UMaterialInstanceDynamic::ClearParameterValues()
{
  ScalarParameterValues.Reset();
  VectorParameterValues.Reset();
  TextureParameterValues.Reset();
}

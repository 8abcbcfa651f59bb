// FJsonObject: the fields of a JSON object, in the order they were first set. Field names compare
// without regard to letter case; setting a field that exists replaces its value in its place.
// The Get*Field getters convert as FJsonValue's As* do and log a warning for a missing field;
// the TryGet*Field getters return false instead, leaving their output alone.
#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/String.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonTypes.h"
#include "Templates/SharedPointer.h"

class FJsonObject
{
public:
  TMap<FString, TSharedPtr<FJsonValue>> Values;

  // The field when it exists and is of JsonType (any kind for EJson::None). Otherwise a warning
  // ("Field %s was not found." or "Field %s is of the wrong type.") and a JSON null.
  template <EJson JsonType>
  TSharedPtr<FJsonValue> GetField(const FString& FieldName) const
  {
    const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
    if (Field == nullptr || !Field->IsValid())
    {
      UE_LOG(LogJson, Warning, TEXT("Field %s was not found."), *FieldName);
      return MakeShared<FJsonValueNull>();
    }
    if (JsonType != EJson::None && (*Field)->Type != JsonType)
    {
      UE_LOG(LogJson, Warning, TEXT("Field %s is of the wrong type."), *FieldName);
      return MakeShared<FJsonValueNull>();
    }
    return *Field;
  }

  // The field, or null when it does not exist; no message.
  TSharedPtr<FJsonValue> TryGetField(const FString& FieldName) const;

  bool HasField(const FString& FieldName) const;

  template <EJson JsonType>
  bool HasTypedField(const FString& FieldName) const
  {
    const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
    return Field.IsValid() && Field->Type == JsonType;
  }

  void SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value);
  void RemoveField(const FString& FieldName);

  double GetNumberField(const FString& FieldName) const;
  // The number cut towards zero, held to the int32 range (NaN gives 0).
  int32 GetIntegerField(const FString& FieldName) const;
  bool TryGetNumberField(const FString& FieldName, double& OutNumber) const;
  // The number cut towards zero; false when it lies outside the int32 range.
  bool TryGetNumberField(const FString& FieldName, int32& OutNumber) const;
  void SetNumberField(const FString& FieldName, double Number);

  FString GetStringField(const FString& FieldName) const;
  bool TryGetStringField(const FString& FieldName, FString& OutString) const;
  void SetStringField(const FString& FieldName, const FString& StringValue);

  bool GetBoolField(const FString& FieldName) const;
  bool TryGetBoolField(const FString& FieldName, bool& OutBool) const;
  void SetBoolField(const FString& FieldName, bool InValue);

  // A field of another kind gives the empty array.
  const TArray<TSharedPtr<FJsonValue>>& GetArrayField(const FString& FieldName) const;
  bool TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const;
  void SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array);

  // A field of another kind gives a null pointer.
  const TSharedPtr<FJsonObject>& GetObjectField(const FString& FieldName) const;
  bool TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const;
  // A null JsonObject is stored as a JSON null.
  void SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& JsonObject);
};

// Field access of FJsonObject.
#include "Dom/JsonObject.h"

#include "Math/NumericLimits.h"

#include <cmath>

TSharedPtr<FJsonValue> FJsonObject::TryGetField(const FString& FieldName) const
{
  // A field stored with a null pointer gives the same result as a missing one.
  return Values.FindRef(FieldName);
}

bool FJsonObject::HasField(const FString& FieldName) const
{
  const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
  // A stored null pointer counts as missing, as in GetField, but a JSON null is a real value
  // object and counts as present.
  return Field != nullptr && Field->IsValid();
}

void FJsonObject::SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value)
{
  Values.Add(FieldName, Value);
}

void FJsonObject::RemoveField(const FString& FieldName)
{
  Values.Remove(FieldName);
}

// --- numbers

double FJsonObject::GetNumberField(const FString& FieldName) const
{
  // GetField answers a missing field with a JSON null object, never a null pointer, so the result
  // needs no check. EJson::None lets a field of another kind through to AsNumber's conversion.
  return GetField<EJson::None>(FieldName)->AsNumber();
}

int32 FJsonObject::GetIntegerField(const FString& FieldName) const
{
  const double Number = GetNumberField(FieldName);
  // Held to the int32 range: converting a double outside it (or NaN) has no defined result.
  if (std::isnan(Number))
  {
    return 0;
  }
  // Both limits are exact as doubles, so 3e9 gives 2147483647, while -7.9 passes both tests and
  // the cast below cuts it to -7.
  if (Number <= static_cast<double>(MIN_int32))
  {
    return MIN_int32;
  }
  if (Number >= static_cast<double>(MAX_int32))
  {
    return MAX_int32;
  }
  return static_cast<int32>(Number);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, double& OutNumber) const
{
  const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
  return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int32& OutNumber) const
{
  // Reading into a double selects the other overload, rather than calling this one again, and
  // leaves OutNumber alone on failure.
  double Number = 0.0;
  if (!TryGetNumberField(FieldName, Number))
  {
    return false;
  }
  const double Truncated = std::trunc(Number);
  // Cutting comes before the range test, so 2147483647.9 is taken as 2147483647 but 2147483648 is
  // refused, where GetIntegerField would hold it to the limit. The test is negated because ordered
  // comparisons with NaN are false, so NaN is refused too.
  if (!(Truncated >= static_cast<double>(MIN_int32) && Truncated <= static_cast<double>(MAX_int32)))
  {
    return false;
  }
  OutNumber = static_cast<int32>(Truncated);
  return true;
}

void FJsonObject::SetNumberField(const FString& FieldName, double Number)
{
  // A new value object replaces the old one, of whatever kind, so anyone still holding the old
  // pointer keeps the old value.
  Values.Add(FieldName, MakeShared<FJsonValueNumber>(Number));
}

// --- strings

FString FJsonObject::GetStringField(const FString& FieldName) const
{
  return GetField<EJson::None>(FieldName)->AsString();
}

bool FJsonObject::TryGetStringField(const FString& FieldName, FString& OutString) const
{
  const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
  return Field.IsValid() && Field->TryGetString(OutString);
}

void FJsonObject::SetStringField(const FString& FieldName, const FString& StringValue)
{
  Values.Add(FieldName, MakeShared<FJsonValueString>(StringValue));
}

// --- booleans

bool FJsonObject::GetBoolField(const FString& FieldName) const
{
  return GetField<EJson::None>(FieldName)->AsBool();
}

bool FJsonObject::TryGetBoolField(const FString& FieldName, bool& OutBool) const
{
  const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
  return Field.IsValid() && Field->TryGetBool(OutBool);
}

void FJsonObject::SetBoolField(const FString& FieldName, bool InValue)
{
  Values.Add(FieldName, MakeShared<FJsonValueBoolean>(InValue));
}

// --- arrays

const TArray<TSharedPtr<FJsonValue>>& FJsonObject::GetArrayField(const FString& FieldName) const
{
  // The array lives in the field's value, which this object keeps: the reference stays valid
  // while the field does.
  return GetField<EJson::Array>(FieldName)->AsArray();
}

bool FJsonObject::TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
  // OutArray points into the field's value, which Values keeps alive once this local pointer is
  // gone: replacing or removing the field can leave it dangling.
  const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
  return Field.IsValid() && Field->TryGetArray(OutArray);
}

void FJsonObject::SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array)
{
  Values.Add(FieldName, MakeShared<FJsonValueArray>(Array));
}

// --- objects

const TSharedPtr<FJsonObject>& FJsonObject::GetObjectField(const FString& FieldName) const
{
  return GetField<EJson::Object>(FieldName)->AsObject();
}

bool FJsonObject::TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const
{
  const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
  return Field.IsValid() && Field->TryGetObject(OutObject);
}

void FJsonObject::SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& JsonObject)
{
  if (JsonObject.IsValid())
  {
    Values.Add(FieldName, MakeShared<FJsonValueObject>(JsonObject));
  }
  else
  {
    // The field is stored rather than removed, so HasField still gives true after a null object is
    // set.
    Values.Add(FieldName, MakeShared<FJsonValueNull>());
  }
}

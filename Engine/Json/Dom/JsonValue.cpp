// The conversions between the JSON value kinds.
#include "Dom/JsonValue.h"

#include "Dom/JsonObject.h"
#include "Misc/Char.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

DEFINE_LOG_CATEGORY(LogJson);

namespace
{
const TArray<TSharedPtr<FJsonValue>>& EmptyArray()
{
  static const TArray<TSharedPtr<FJsonValue>> Empty;
  return Empty;
}

const TSharedPtr<FJsonObject>& NullObject()
{
  static const TSharedPtr<FJsonObject> Null;
  return Null;
}

// An optional sign, digits with at most one '.', and at least one digit: a lone "-" or "." is
// not a number, although the engine's numeric test alone would let it read as 0.
bool IsWholeNumberText(const FString& Text)
{
  if (!Text.IsNumeric())
  {
    return false;
  }
  for (const TCHAR Character : Text.GetCharArray())
  {
    if (FChar::IsDigit(Character))
    {
      return true;
    }
  }
  return false;
}
}  // namespace

FString JsonText::ShortestNumberText(double Number)
{
  char Buffer[64];
  const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Number, std::chars_format::scientific);
  const std::string Scientific(Buffer, Result.ptr);
  if (!std::isfinite(Number))
  {
    return FString(Scientific);
  }

  // "-d.ddde+XX": the sign, the significant digits and the decimal exponent.
  const bool bNegative = Scientific[0] == '-';
  const std::size_t ExponentAt = Scientific.find('e');
  std::string Digits;
  for (std::size_t Index = bNegative ? 1 : 0; Index < ExponentAt; ++Index)
  {
    if (Scientific[Index] != '.')
    {
      Digits += Scientific[Index];
    }
  }
  const int DigitCount = static_cast<int>(Digits.size());
  // Position of the decimal point relative to the first digit.
  const int PointAt = std::atoi(Scientific.c_str() + ExponentAt + 1) + 1;

  std::string Text = bNegative ? "-" : "";
  if (DigitCount <= PointAt && PointAt <= 21)
  {
    Text += Digits + std::string(PointAt - DigitCount, '0');
  }
  else if (0 < PointAt && PointAt <= 21)
  {
    Text += Digits.substr(0, PointAt) + "." + Digits.substr(PointAt);
  }
  else if (-6 < PointAt && PointAt <= 0)
  {
    Text += "0." + std::string(-PointAt, '0') + Digits;
  }
  else
  {
    Text += Digits.substr(0, 1);
    if (DigitCount > 1)
    {
      Text += "." + Digits.substr(1);
    }
    const int Exponent = PointAt - 1;
    Text += (Exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(Exponent));
  }
  return FString(Text);
}

// --- FJsonValue

double FJsonValue::AsNumber() const
{
  double Number = 0.0;
  if (!TryGetNumber(Number))
  {
    ErrorMessage(TEXT("Number"));
  }
  return Number;
}

FString FJsonValue::AsString() const
{
  FString String;
  if (!TryGetString(String))
  {
    ErrorMessage(TEXT("String"));
  }
  return String;
}

bool FJsonValue::AsBool() const
{
  bool Bool = false;
  if (!TryGetBool(Bool))
  {
    ErrorMessage(TEXT("Boolean"));
  }
  return Bool;
}

const TArray<TSharedPtr<FJsonValue>>& FJsonValue::AsArray() const
{
  const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
  if (!TryGetArray(Array))
  {
    ErrorMessage(TEXT("Array"));
    return EmptyArray();
  }
  return *Array;
}

const TSharedPtr<FJsonObject>& FJsonValue::AsObject() const
{
  const TSharedPtr<FJsonObject>* Object = nullptr;
  if (!TryGetObject(Object))
  {
    ErrorMessage(TEXT("Object"));
    return NullObject();
  }
  return *Object;
}

bool FJsonValue::TryGetNumber(double&) const { return false; }
bool FJsonValue::TryGetString(FString&) const { return false; }
bool FJsonValue::TryGetBool(bool&) const { return false; }
bool FJsonValue::TryGetArray(const TArray<TSharedPtr<FJsonValue>>*&) const { return false; }
bool FJsonValue::TryGetObject(const TSharedPtr<FJsonObject>*&) const { return false; }

void FJsonValue::ErrorMessage(const TCHAR* InType) const
{
  UE_LOG(LogJson, Error, TEXT("Json Value of type '%s' used as a '%s'."), *GetType(), InType);
}

// --- the kinds

bool FJsonValueString::TryGetNumber(double& OutNumber) const
{
  if (!IsWholeNumberText(Value))
  {
    return false;
  }
  OutNumber = FCString::Atod(*Value);
  return true;
}

bool FJsonValueString::TryGetString(FString& OutString) const
{
  OutString = Value;
  return true;
}

bool FJsonValueString::TryGetBool(bool& OutBool) const
{
  if (Value.Equals(TEXT("true"), ESearchCase::IgnoreCase))
  {
    OutBool = true;
    return true;
  }
  if (Value.Equals(TEXT("false"), ESearchCase::IgnoreCase))
  {
    OutBool = false;
    return true;
  }
  return false;
}

bool FJsonValueNumber::TryGetNumber(double& OutNumber) const
{
  OutNumber = Value;
  return true;
}

bool FJsonValueNumber::TryGetString(FString& OutString) const
{
  OutString = JsonText::ShortestNumberText(Value);
  return true;
}

bool FJsonValueNumber::TryGetBool(bool& OutBool) const
{
  OutBool = Value != 0.0;
  return true;
}

bool FJsonValueBoolean::TryGetNumber(double& OutNumber) const
{
  OutNumber = Value ? 1.0 : 0.0;
  return true;
}

bool FJsonValueBoolean::TryGetString(FString& OutString) const
{
  OutString = Value ? TEXT("true") : TEXT("false");
  return true;
}

bool FJsonValueBoolean::TryGetBool(bool& OutBool) const
{
  OutBool = Value;
  return true;
}

bool FJsonValueArray::TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
  OutArray = &Value;
  return true;
}

bool FJsonValueObject::TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const
{
  OutObject = &Value;
  return true;
}

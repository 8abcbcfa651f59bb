// FJsonValue and its six kinds. Each kind converts to the others where the conversion has a
// meaning: a number reads as its shortest exact decimal text and as a bool (non-zero is true), a
// bool as 1 or 0 and as "true" or "false", a string as a number when the whole text is numeric and
// as a bool when it is "true" or "false" (any letter case). The As* getters log an error and give
// the default (0, empty text, false, empty array, null object) when a value does not convert.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "Serialization/JsonTypes.h"
#include "Templates/SharedPointer.h"

class FJsonObject;

class FJsonValue
{
public:
  virtual ~FJsonValue() = default;

  double AsNumber() const;
  FString AsString() const;
  bool AsBool() const;
  const TArray<TSharedPtr<FJsonValue>>& AsArray() const;
  const TSharedPtr<FJsonObject>& AsObject() const;

  // Each returns false, leaving its output alone, when the value does not convert.
  virtual bool TryGetNumber(double& OutNumber) const;
  virtual bool TryGetString(FString& OutString) const;
  virtual bool TryGetBool(bool& OutBool) const;
  virtual bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const;
  virtual bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const;

  EJson Type = EJson::None;

protected:
  FJsonValue() = default;

  // The kind's name, as the conversion errors show it.
  virtual FString GetType() const = 0;

private:
  void ErrorMessage(const TCHAR* InType) const;
};

class FJsonValueString : public FJsonValue
{
public:
  explicit FJsonValueString(const FString& InString) : Value(InString) { Type = EJson::String; }

  bool TryGetNumber(double& OutNumber) const override;
  bool TryGetString(FString& OutString) const override;
  bool TryGetBool(bool& OutBool) const override;

protected:
  FString GetType() const override { return TEXT("String"); }

  FString Value;
};

class FJsonValueNumber : public FJsonValue
{
public:
  explicit FJsonValueNumber(double InNumber) : Value(InNumber) { Type = EJson::Number; }

  bool TryGetNumber(double& OutNumber) const override;
  bool TryGetString(FString& OutString) const override;
  bool TryGetBool(bool& OutBool) const override;

protected:
  FString GetType() const override { return TEXT("Number"); }

  double Value;
};

class FJsonValueBoolean : public FJsonValue
{
public:
  explicit FJsonValueBoolean(bool InBool) : Value(InBool) { Type = EJson::Boolean; }

  bool TryGetNumber(double& OutNumber) const override;
  bool TryGetString(FString& OutString) const override;
  bool TryGetBool(bool& OutBool) const override;

protected:
  FString GetType() const override { return TEXT("Boolean"); }

  bool Value;
};

class FJsonValueArray : public FJsonValue
{
public:
  explicit FJsonValueArray(const TArray<TSharedPtr<FJsonValue>>& InArray) : Value(InArray) { Type = EJson::Array; }
  explicit FJsonValueArray(TArray<TSharedPtr<FJsonValue>>&& InArray) : Value(std::move(InArray))
  {
    Type = EJson::Array;
  }

  bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const override;

protected:
  FString GetType() const override { return TEXT("Array"); }

  TArray<TSharedPtr<FJsonValue>> Value;
};

class FJsonValueObject : public FJsonValue
{
public:
  explicit FJsonValueObject(const TSharedPtr<FJsonObject>& InObject) : Value(InObject) { Type = EJson::Object; }

  bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const override;

protected:
  FString GetType() const override { return TEXT("Object"); }

  TSharedPtr<FJsonObject> Value;
};

class FJsonValueNull : public FJsonValue
{
public:
  FJsonValueNull() { Type = EJson::Null; }

protected:
  FString GetType() const override { return TEXT("Null"); }
};

namespace JsonText
{
// The shortest decimal text that reads back as exactly Number: plain digits while the decimal
// exponent is below 21 and above -7 ("100", "0.001"), exponent form beyond ("1e+21", "1e-7").
FString ShortestNumberText(double Number);
}  // namespace JsonText

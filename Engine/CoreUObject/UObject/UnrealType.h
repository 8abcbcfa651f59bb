// Properties: the reflected members of classes and structs and the parameters of functions.
// Each knows its offset in its container, its size, its flags (CPF_*) and its C++ type; the
// typed ones read and write values in a container.
#pragma once

#include "Containers/String.h"
#include "UObject/Class.h"
#include "UObject/ParmsLayout.h"

class UProperty : public UField
{
  GENERATED_BODY(UProperty, UField)

public:
  UProperty() = default;

  int32 ArrayDim = 1;
  int32 ElementSize = 0;
  EPropertyFlags PropertyFlags = CPF_None;
  /** The next property of the owner's property chain (UStruct::PropertyLink). */
  UProperty* PropertyLinkNext = nullptr;

  int32 GetOffset_ForInternal() const { return Offset_Internal; }
  void SetOffset_Internal(int32 NewOffset) { Offset_Internal = NewOffset; }
  int32 GetSize() const { return ArrayDim * ElementSize; }
  bool HasAnyPropertyFlags(EPropertyFlags Flags) const { return (PropertyFlags & Flags) != 0; }
  bool HasAllPropertyFlags(EPropertyFlags Flags) const { return (PropertyFlags & Flags) == Flags; }

  /** The address of the value inside a container (an object, a struct or a parameter block). */
  template <class T = void>
  T* ContainerPtrToValuePtr(void* Container, int32 ArrayIndex = 0) const
  {
    return reinterpret_cast<T*>(static_cast<uint8*>(Container) + Offset_Internal + ArrayIndex * ElementSize);
  }
  template <class T = void>
  const T* ContainerPtrToValuePtr(const void* Container, int32 ArrayIndex = 0) const
  {
    return reinterpret_cast<const T*>(static_cast<const uint8*>(Container) + Offset_Internal + ArrayIndex * ElementSize);
  }

  virtual int32 GetMinAlignment() const { return 1; }
  /** The C++ type: "float", "FString", "UCameraComponent*", "FGlobalStyle". */
  virtual FString GetCPPType() const { return FString(); }
  /** Whether a parameter-block member of that kind and class may stand for this parameter. */
  virtual bool MatchesParmField(const FParmsField&) const { return false; }

private:
  int32 Offset_Internal = 0;
};

/** Typed access for a property whose values are CppType. */
template <class CppType, class BaseClass>
class TProperty : public BaseClass
{
public:
  using TCppType = CppType;

  static const CppType& GetPropertyValue(const void* Address) { return *static_cast<const CppType*>(Address); }
  static void SetPropertyValue(void* Address, const CppType& Value) { *static_cast<CppType*>(Address) = Value; }

  const CppType& GetPropertyValue_InContainer(const void* Container, int32 ArrayIndex = 0) const
  {
    return *this->template ContainerPtrToValuePtr<CppType>(Container, ArrayIndex);
  }
  void SetPropertyValue_InContainer(void* Container, const CppType& Value, int32 ArrayIndex = 0) const
  {
    *this->template ContainerPtrToValuePtr<CppType>(Container, ArrayIndex) = Value;
  }

  int32 GetMinAlignment() const override { return alignof(CppType); }
};

class UNumericProperty : public UProperty
{
  GENERATED_BODY(UNumericProperty, UProperty)

public:
  UNumericProperty() = default;
};

class UFloatProperty : public TProperty<float, UNumericProperty>
{
  GENERATED_BODY(UFloatProperty, UNumericProperty)

public:
  UFloatProperty() = default;
  FString GetCPPType() const override { return TEXT("float"); }
  bool MatchesParmField(const FParmsField& Field) const override { return Field.Kind == EPropertyKind::Float; }
};

class UIntProperty : public TProperty<int32, UNumericProperty>
{
  GENERATED_BODY(UIntProperty, UNumericProperty)

public:
  UIntProperty() = default;
  FString GetCPPType() const override { return TEXT("int32"); }
  bool MatchesParmField(const FParmsField& Field) const override { return Field.Kind == EPropertyKind::Int; }
};

/** A native bool (one byte). */
class UBoolProperty : public TProperty<bool, UProperty>
{
  GENERATED_BODY(UBoolProperty, UProperty)

public:
  UBoolProperty() = default;
  FString GetCPPType() const override { return TEXT("bool"); }
  bool MatchesParmField(const FParmsField& Field) const override { return Field.Kind == EPropertyKind::Bool; }
};

class UStrProperty : public TProperty<FString, UProperty>
{
  GENERATED_BODY(UStrProperty, UProperty)

public:
  UStrProperty() = default;
  FString GetCPPType() const override { return TEXT("FString"); }
  bool MatchesParmField(const FParmsField& Field) const override { return Field.Kind == EPropertyKind::String; }
};

class UNameProperty : public TProperty<FName, UProperty>
{
  GENERATED_BODY(UNameProperty, UProperty)

public:
  UNameProperty() = default;
  FString GetCPPType() const override { return TEXT("FName"); }
  bool MatchesParmField(const FParmsField& Field) const override { return Field.Kind == EPropertyKind::Name; }
};

class UObjectPropertyBase : public UProperty
{
  GENERATED_BODY(UObjectPropertyBase, UProperty)

public:
  UObjectPropertyBase() = default;

  /** The class the pointer's objects are (or derive from). */
  UClass* PropertyClass = nullptr;
};

/** A plain object pointer. */
class UObjectProperty : public TProperty<UObject*, UObjectPropertyBase>
{
  GENERATED_BODY(UObjectProperty, UObjectPropertyBase)

public:
  UObjectProperty() = default;
  FString GetCPPType() const override;
  bool MatchesParmField(const FParmsField& Field) const override;
};

/** A value of a reflected struct. */
class UStructProperty : public UProperty
{
  GENERATED_BODY(UStructProperty, UProperty)

public:
  UStructProperty() = default;

  UScriptStruct* Struct = nullptr;

  int32 GetMinAlignment() const override { return Struct ? Struct->GetMinAlignment() : 1; }
  FString GetCPPType() const override;
};

// The reflection types: fields (UField), structs and their property chains (UStruct), native
// structs with their C++ operations (UScriptStruct), functions with their parameters (UFunction)
// and classes (UClass): super class, within-class, configuration name, flags, constructor, class
// default object and function map.
#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "UObject/Object.h"

#include <new>
#include <type_traits>

class FClassReflection;
class FFrame;
class UProperty;
class UStruct;
struct FNativeClassInfo;

/** A native function thunk: reads its parameters from the frame, calls the member, writes the
 *  result (if any) to Result. */
using FNativeFuncPtr = void (*)(UObject* Context, FFrame& Stack, void* const Result);

class UField : public UObject
{
  GENERATED_BODY(UField, UObject)

public:
  UField() = default;
  explicit UField(EStaticConstructor) : UObject(EC_StaticConstructor) {}

  /** The next field of the same struct. */
  UField* Next = nullptr;

  /** The class that owns this field (the function's class for a parameter). */
  UClass* GetOwnerClass() const;
  /** The struct that owns this field directly. */
  UStruct* GetOwnerStruct() const;
};

class UStruct : public UField
{
  GENERATED_BODY(UStruct, UField)

public:
  UStruct() = default;
  UStruct(EStaticConstructor, int32 InSize, int32 InAlignment);

  UStruct* GetSuperStruct() const { return SuperStruct; }
  void SetSuperStruct(UStruct* NewSuperStruct) { SuperStruct = NewSuperStruct; }
  /** This struct or one of its super structs is SomeBase. */
  bool IsChildOf(const UStruct* SomeBase) const;
  template <class T>
  bool IsChildOf() const
  {
    return IsChildOf(T::StaticClass());
  }

  int32 GetPropertiesSize() const { return PropertiesSize; }
  int32 GetMinAlignment() const { return MinAlignment; }

  /** Puts a field at the head of the children: fields created last first end up in declaration
   *  order. */
  void AddChildAtHead(UField* Child);
  /** Builds the property chain (own properties, then the super struct's) and, for a struct
   *  without native layout, the offsets and the size. */
  virtual void Link();

  /** The first field; the rest follow through UField::Next. */
  UField* Children = nullptr;
  /** All properties, own first, then the super struct's, through UProperty::PropertyLinkNext. */
  UProperty* PropertyLink = nullptr;

protected:
  UStruct* SuperStruct = nullptr;
  int32 PropertiesSize = 0;
  int32 MinAlignment = 1;
};

class UScriptStruct : public UStruct
{
  GENERATED_BODY(UScriptStruct, UStruct)

public:
  /** The C++ operations of a native struct. */
  struct ICppStructOps
  {
    ICppStructOps(int32 InSize, int32 InAlignment) : Size(InSize), Alignment(InAlignment) {}
    virtual ~ICppStructOps() = default;

    virtual bool HasNoopConstructor() const = 0;
    virtual bool HasZeroConstructor() const = 0;
    virtual bool IsPlainOldData() const = 0;
    virtual bool HasDestructor() const = 0;
    virtual bool HasCopy() const = 0;
    virtual bool HasSerializer() const { return false; }
    virtual bool HasPostSerialize() const { return false; }
    virtual bool HasNetSerializer() const { return false; }
    virtual bool HasNetDeltaSerializer() const { return false; }
    virtual bool HasIdentical() const { return false; }
    virtual bool HasExportTextItem() const { return false; }
    virtual bool HasImportTextItem() const { return false; }
    virtual bool HasAddStructReferencedObjects() const { return false; }
    virtual bool HasSerializeFromMismatchedTag() const { return false; }

    /** Default-constructs the struct in place. */
    virtual void Construct(void* Dest) const = 0;
    virtual void Destruct(void* Dest) const = 0;
    /** Assigns ArrayDim elements, one by one. */
    virtual bool Copy(void* Dest, const void* Src, int32 ArrayDim) const = 0;

    int32 GetSize() const { return Size; }
    int32 GetAlignment() const { return Alignment; }

  private:
    int32 Size;
    int32 Alignment;
  };

  template <class CppStruct>
  struct TCppStructOps final : ICppStructOps
  {
    TCppStructOps() : ICppStructOps(sizeof(CppStruct), alignof(CppStruct)) {}

    bool HasNoopConstructor() const override { return false; }
    bool HasZeroConstructor() const override { return false; }
    bool IsPlainOldData() const override { return std::is_trivially_copyable_v<CppStruct> && std::is_trivially_destructible_v<CppStruct>; }
    bool HasDestructor() const override { return !std::is_trivially_destructible_v<CppStruct>; }
    bool HasCopy() const override { return !std::is_trivially_copy_assignable_v<CppStruct>; }

    void Construct(void* Dest) const override { ::new (Dest) CppStruct(); }
    void Destruct(void* Dest) const override { static_cast<CppStruct*>(Dest)->~CppStruct(); }
    bool Copy(void* Dest, const void* Src, int32 ArrayDim) const override
    {
      CppStruct* TypedDest = static_cast<CppStruct*>(Dest);
      const CppStruct* TypedSrc = static_cast<const CppStruct*>(Src);
      for (int32 Index = 0; Index < ArrayDim; ++Index)
      {
        TypedDest[Index] = TypedSrc[Index];
      }
      return true;
    }
  };

  UScriptStruct() = default;
  UScriptStruct(EStaticConstructor, int32 InSize, int32 InAlignment, ICppStructOps* InCppStructOps);

  ICppStructOps* GetCppStructOps() const { return CppStructOps; }

  /** Default-constructs ArrayDim elements at Dest. */
  void InitializeStruct(void* Dest, int32 ArrayDim = 1) const;
  void DestroyStruct(void* Dest, int32 ArrayDim = 1) const;
  void CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim = 1) const;

private:
  // Not owned: each native struct's operations are a static of its registration.
  ICppStructOps* CppStructOps = nullptr;
};

class UFunction : public UStruct
{
  GENERATED_BODY(UFunction, UStruct)

public:
  UFunction() = default;

  EFunctionFlags FunctionFlags = FUNC_None;
  /** Number of parameters (the return value included). */
  uint8 NumParms = 0;
  /** Bytes of the parameter block. */
  uint16 ParmsSize = 0;
  /** Offset of the return value in the block; MAX_uint16 when the function returns nothing. */
  uint16 ReturnValueOffset = 0xFFFF;
  /** Replication offset; MAX_uint16 (nothing replicates here). */
  uint16 RepOffset = 0xFFFF;

  bool HasAnyFunctionFlags(EFunctionFlags Flags) const { return (FunctionFlags & Flags) != 0; }
  bool HasAllFunctionFlags(EFunctionFlags Flags) const { return (FunctionFlags & Flags) == Flags; }

  /** The thunk of a native function (FUNC_Native); null until the function is bound. */
  FNativeFuncPtr GetNativeFunc() const { return Func; }
  void SetNativeFunc(FNativeFuncPtr InFunc) { Func = InFunc; }
  /** The script registry's handler that is the body of a script function. */
  FName GetScriptHandlerName() const { return ScriptHandlerName; }
  void SetScriptHandlerName(FName InName) { ScriptHandlerName = InName; }

  UProperty* GetReturnProperty() const;
  /** Calls the native thunk on Object. */
  void Invoke(UObject* Object, FFrame& Stack, void* const Result) const;

  /** Lays out the parameters in declaration order (each at its alignment) and counts them. */
  void Link() override;

private:
  FNativeFuncPtr Func = nullptr;
  FName ScriptHandlerName;
};

class UClass : public UStruct
{
  GENERATED_BODY(UClass, UStruct)

public:
  /** Placement-constructs an object of the class from the initializer. */
  using ClassConstructorType = void (*)(const FObjectInitializer&);

  UClass() = default;
  UClass(EStaticConstructor, FName InName, int32 InSize, int32 InAlignment, EClassFlags InClassFlags,
         EClassCastFlags InClassCastFlags, FName InConfigName, ClassConstructorType InClassConstructor);

  ClassConstructorType ClassConstructor = nullptr;
  EClassFlags ClassFlags = CLASS_None;
  EClassCastFlags ClassCastFlags = CASTCLASS_None;
  /** The class every object of this class must be created inside. */
  UClass* ClassWithin = nullptr;
  FName ClassConfigName;
  UObject* ClassDefaultObject = nullptr;
  TMap<FName, UFunction*> FuncMap;

  UClass* GetSuperClass() const { return static_cast<UClass*>(GetSuperStruct()); }
  bool HasAnyClassFlags(EClassFlags Flags) const { return (ClassFlags & Flags) != 0; }
  bool HasAllClassFlags(EClassFlags Flags) const { return (ClassFlags & Flags) == Flags; }
  bool HasAnyCastFlag(EClassCastFlags Flags) const { return (ClassCastFlags & Flags) != 0; }
  FName GetConfigName() const { return ClassConfigName; }

  /** The class default object, made (after the super class's) on first need. */
  UObject* GetDefaultObject(bool bCreateIfNeeded = true);
  template <class T>
  T* GetDefaultObject()
  {
    return static_cast<T*>(GetDefaultObject());
  }

  void AddFunctionToFunctionMap(UFunction* Function);
  UFunction* FindFunctionByName(FName InName, EIncludeSuperFlag::Type IncludeSuper = EIncludeSuperFlag::IncludeSuper) const;

  /** A native thunk the class's functions bind to by name when they link. */
  void AddNativeFunction(FName InName, FNativeFuncPtr InPointer);
  FNativeFuncPtr FindNativeFunction(FName InName) const;

private:
  friend struct FUObjectInternals;

  TArray<TPair<FName, FNativeFuncPtr>> NativeFunctionLookupTable;
  bool bConstructingDefaultObject = false;

  /** For a compiled-in class: what its construction needs. */
  FNativeClassInfo* NativeInfo = nullptr;
};

/** How TFieldIterator walks a struct. */
namespace EFieldIteratorFlags
{
enum SuperClassFlags
{
  ExcludeSuper,
  IncludeSuper
};
}

/** Walks the fields of type T of a struct (own first, then the super structs' by default). */
template <class T>
class TFieldIterator
{
public:
  explicit TFieldIterator(const UStruct* InStruct,
                          EFieldIteratorFlags::SuperClassFlags InSuperFlags = EFieldIteratorFlags::IncludeSuper)
      : Struct(InStruct), Field(InStruct ? InStruct->Children : nullptr), SuperFlags(InSuperFlags)
  {
    SkipToMatch();
  }

  explicit operator bool() const { return Field != nullptr; }
  T* operator*() const { return static_cast<T*>(Field); }
  T* operator->() const { return static_cast<T*>(Field); }
  TFieldIterator& operator++()
  {
    Field = Field->Next;
    SkipToMatch();
    return *this;
  }

private:
  void SkipToMatch()
  {
    for (;;)
    {
      while (Field && !Field->IsA(T::StaticClass()))
      {
        Field = Field->Next;
      }
      if (Field || SuperFlags == EFieldIteratorFlags::ExcludeSuper || !Struct)
      {
        return;
      }
      Struct = Struct->GetSuperStruct();
      if (!Struct)
      {
        return;
      }
      Field = Struct->Children;
    }
  }

  const UStruct* Struct;
  UField* Field;
  EFieldIteratorFlags::SuperClassFlags SuperFlags;
};

/** The field of that name and type in the struct or its super structs. */
template <class T>
T* FindField(const UStruct* Owner, FName FieldName)
{
  for (TFieldIterator<T> It(Owner); It; ++It)
  {
    if (It->GetFName() == FieldName)
    {
      return *It;
    }
  }
  return nullptr;
}

// What the IMPLEMENT_UCLASS and IMPLEMENT_USTRUCT blocks expand to: building a class or struct
// object on first use, queuing its construction at static initialisation, and the reflection
// builders that collect a block's properties and functions. Code declares classes with the macros
// of ObjectMacros.h rather than calling these directly.
#pragma once

#include "Containers/Array.h"
#include "UObject/Class.h"
#include "UObject/PropertyKind.h"
#include "UObject/Stack.h"
#include "UObject/UObjectGlobals.h"

#include <bit>
#include <cstddef>
#include <new>
#include <type_traits>

namespace UObjectCompiledIn
{
/** The kind, size and alignment of a reflected property's C++ type, with its class or struct. */
struct FPropertyType
{
  EPropertyKind Kind = EPropertyKind::Bool;
  int32 Size = 0;
  int32 Alignment = 1;
  UClass* (*ObjectClass)() = nullptr;
  UScriptStruct* (*Struct)() = nullptr;

  template <class T>
  static FPropertyType Of()
  {
    FPropertyType Type;
    Type.Kind = PropertyKindOf<T>();
    Type.Size = sizeof(T);
    Type.Alignment = alignof(T);
    if constexpr (TObjectPointer<T>)
    {
      Type.ObjectClass = &std::remove_pointer_t<T>::StaticClass;
    }
    else if constexpr (TReflectedStruct<T>)
    {
      Type.Struct = &T::StaticStruct;
    }
    return Type;
  }
};

}  // namespace UObjectCompiledIn

/** Collects the properties of an IMPLEMENT block in declaration order. */
class FReflectionBuilder
{
public:
  template <class OwnerType, class MemberType>
  void AddProperty(const TCHAR* Name, MemberType OwnerType::*Member, uint32 Specifiers)
  {
    // Itanium C++ ABI: a pointer to a data member holds the member's offset in its class.
    static_assert(sizeof(Member) == sizeof(std::ptrdiff_t));
    AddPropertyEntry(Name, static_cast<int32>(std::bit_cast<std::ptrdiff_t>(Member)), UObjectCompiledIn::FPropertyType::Of<MemberType>(),
                     Specifiers);
  }

  struct FPropertyEntry
  {
    FName Name;
    int32 Offset = 0;
    UObjectCompiledIn::FPropertyType Type;
    uint32 Specifiers = 0;
  };
  const TArray<FPropertyEntry>& GetProperties() const { return Properties; }

private:
  void AddPropertyEntry(const TCHAR* Name, int32 Offset, const UObjectCompiledIn::FPropertyType& Type, uint32 Specifiers);

  TArray<FPropertyEntry> Properties;
};

class FStructReflection : public FReflectionBuilder
{
};

class FClassReflection : public FReflectionBuilder
{
public:
  void AddNativeFunction(const TCHAR* Name, FNativeFuncPtr Thunk, uint32 Specifiers);
  void SetConfigName(const TCHAR* ConfigName) { DeclaredConfigName = FName(ConfigName); }
  void AddCastFlags(EClassCastFlags Flags) { CastFlags |= Flags; }

  struct FFunctionEntry
  {
    FName Name;
    FNativeFuncPtr Thunk = nullptr;
    uint32 Specifiers = 0;
  };
  const TArray<FFunctionEntry>& GetFunctions() const { return Functions; }
  FName GetDeclaredConfigName() const { return DeclaredConfigName; }
  EClassCastFlags GetCastFlags() const { return CastFlags; }

private:
  TArray<FFunctionEntry> Functions;
  FName DeclaredConfigName;
  EClassCastFlags CastFlags = CASTCLASS_None;
};

namespace UObjectCompiledIn
{
/** Placement-constructs a T with the class's constructor: the one taking the initializer when
 *  there is one, else the default constructor. */
template <class T>
void InternalConstructor(const FObjectInitializer& ObjectInitializer)
{
  static_assert(!std::is_abstract_v<T>, "a reflected class must be constructible");
  if constexpr (std::is_constructible_v<T, const FObjectInitializer&>)
  {
    ::new (ObjectInitializer.GetObj()) T(ObjectInitializer);
  }
  else
  {
    ::new (ObjectInitializer.GetObj()) T;
  }
}

struct FNativeClassParams
{
  const TCHAR* Name = nullptr;
  const TCHAR* PackageName = nullptr;
  int32 Size = 0;
  int32 Alignment = 1;
  EClassFlags DeclaredFlags = CLASS_None;
  UClass::ClassConstructorType Constructor = nullptr;
  void (*DefineReflection)(FClassReflection&) = nullptr;
  UClass* (*SuperStaticClass)() = nullptr;
};

/** Builds the class object into OutClass (set before the super class is linked, so that a chain
 *  reaching back to this class sees it). */
void CreateNativeClassImpl(UClass*& OutClass, const FNativeClassParams& Params);

template <class T>
void CreateNativeClass(UClass*& OutClass, const TCHAR* Name, const TCHAR* PackageName, EClassFlags DeclaredFlags)
{
  FNativeClassParams Params;
  Params.Name = Name;
  Params.PackageName = PackageName;
  Params.Size = sizeof(T);
  Params.Alignment = alignof(T);
  Params.DeclaredFlags = DeclaredFlags;
  Params.Constructor = &InternalConstructor<T>;
  Params.DefineReflection = &T::StaticDefineReflection;
  if constexpr (!std::is_same_v<T, typename T::Super>)
  {
    Params.SuperStaticClass = &T::Super::StaticClass;
  }
  CreateNativeClassImpl(OutClass, Params);
}

struct FNativeStructParams
{
  const TCHAR* Name = nullptr;
  const TCHAR* PackageName = nullptr;
  int32 Size = 0;
  int32 Alignment = 1;
  UScriptStruct::ICppStructOps* CppStructOps = nullptr;
  void (*DefineReflection)(FStructReflection&) = nullptr;
  UScriptStruct* (*SuperStaticStruct)() = nullptr;
};

/** Builds the struct object into OutStruct and constructs it (properties and link). */
void CreateNativeStructImpl(UScriptStruct*& OutStruct, const FNativeStructParams& Params);

template <class T>
void CreateNativeStruct(UScriptStruct*& OutStruct, const TCHAR* Name, const TCHAR* PackageName)
{
  static UScriptStruct::TCppStructOps<T> CppStructOps;
  FNativeStructParams Params;
  Params.Name = Name;
  Params.PackageName = PackageName;
  Params.Size = sizeof(T);
  Params.Alignment = alignof(T);
  Params.CppStructOps = &CppStructOps;
  Params.DefineReflection = &T::StaticDefineReflection;
  if constexpr (!std::is_void_v<typename T::ReflectedSuper>)
  {
    Params.SuperStaticStruct = &T::ReflectedSuper::StaticStruct;
  }
  CreateNativeStructImpl(OutStruct, Params);
}

/** Queues a class at static initialisation; UObjectInitialize constructs it. */
struct FClassRegistrant
{
  FClassRegistrant(UClass* (*StaticClassFn)(), const TCHAR* Name);
};

/** Queues a struct at static initialisation; UObjectInitialize constructs it. */
struct FStructRegistrant
{
  FStructRegistrant(UScriptStruct* (*StaticStructFn)(), const TCHAR* Name);
};

/** A property of that type inside Owner (a struct, class or function), with the type's own flags
 *  added to Flags. */
UProperty* CreateProperty(UObject* Owner, FName Name, const FPropertyType& Type, EPropertyFlags Flags);

/** Constructs a class once: super class and package first, then registration, flags, properties,
 *  functions, configuration name and link. Returns at once when it is constructed or under
 *  construction. */
void EnsureClassConstructed(UClass* Class);
}  // namespace UObjectCompiledIn

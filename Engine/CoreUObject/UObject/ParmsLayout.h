// The layout of a parameter block a caller hands to UObject::ProcessEvent: its size and the type
// and offset of each member, read from the block's C++ type (a scalar, an array of scalars or a
// plain struct of up to 16 members), so that ProcessEvent can check it against the function's
// parameters before anything reads it.
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"
#include "UObject/NameTypes.h"
#include "UObject/PropertyKind.h"

#include <type_traits>
#include <utility>

class UClass;
class UObject;

struct FParmsField
{
  EPropertyKind Kind = EPropertyKind::Bool;
  int32 Offset = 0;
  /** For Object: the class of the pointer's type. */
  UClass* (*ObjectClass)() = nullptr;
};

struct FParmsLayout
{
  static constexpr int32 MaxFields = 16;

  int32 Size = 0;
  int32 NumFields = 0;
  FParmsField Fields[MaxFields];

  /** The layout of the block Parms points to. */
  template <class ParmsType>
  static FParmsLayout Of(const ParmsType& Parms);

  /** "(float, float)": the kinds, for messages. */
  FString Describe() const;
};

namespace ParmsLayoutDetail
{
/** A value a parameter block may hold: any kind but a struct. */
template <class T>
constexpr bool IsParmScalar()
{
  return TIsReflectedValue<T> && !TReflectedStruct<T>;
}

/** The kind (and class) of a parameter value of type T, without an offset. */
template <class T>
FParmsField FieldKindOf()
{
  static_assert(IsParmScalar<T>(),
                "a parameter block member must be a bool, int32, float, FString, FName or object pointer");
  FParmsField Field;
  Field.Kind = PropertyKindOf<T>();
  if constexpr (TObjectPointer<T>)
  {
    Field.ObjectClass = &std::remove_cv_t<std::remove_pointer_t<T>>::StaticClass;
  }
  return Field;
}

template <class T>
FParmsField FieldOf(const void* Base, const T& Member)
{
  FParmsField Field = FieldKindOf<T>();
  Field.Offset = static_cast<int32>(reinterpret_cast<const uint8*>(&Member) - static_cast<const uint8*>(Base));
  return Field;
}

/** Converts to any member type, to count an aggregate's members by brace initialisation. */
struct FAnyMember
{
  template <class T>
  operator T() const;
};

template <class T, class... Members>
concept TBraceConstructible = requires { T{std::declval<Members>()...}; };

template <class T, class... Members>
constexpr int32 CountMembers()
{
  if constexpr (sizeof...(Members) > FParmsLayout::MaxFields)
  {
    return -1;
  }
  else if constexpr (TBraceConstructible<T, Members..., FAnyMember>)
  {
    return CountMembers<T, Members..., FAnyMember>();
  }
  else
  {
    return static_cast<int32>(sizeof...(Members));
  }
}

template <class... Members>
void AddFields(FParmsLayout& Layout, const void* Base, const Members&... Fields)
{
  ((Layout.Fields[Layout.NumFields++] = FieldOf(Base, Fields)), ...);
}

// Structured bindings for N members; one case per count.
#define VR_PARMS_BIND(N, ...)                          \
  if constexpr (Count == N)                            \
  {                                                    \
    const auto& [__VA_ARGS__] = Parms;                 \
    AddFields(Layout, &Parms, __VA_ARGS__);            \
  }

template <class ParmsType>
void AddAggregateFields(FParmsLayout& Layout, const ParmsType& Parms)
{
  constexpr int32 Count = CountMembers<ParmsType>();
  static_assert(Count > 0 && Count <= FParmsLayout::MaxFields,
                "a parameter block struct needs 1 to 16 public members and no base class");
  VR_PARMS_BIND(1, A1)
  VR_PARMS_BIND(2, A1, A2)
  VR_PARMS_BIND(3, A1, A2, A3)
  VR_PARMS_BIND(4, A1, A2, A3, A4)
  VR_PARMS_BIND(5, A1, A2, A3, A4, A5)
  VR_PARMS_BIND(6, A1, A2, A3, A4, A5, A6)
  VR_PARMS_BIND(7, A1, A2, A3, A4, A5, A6, A7)
  VR_PARMS_BIND(8, A1, A2, A3, A4, A5, A6, A7, A8)
  VR_PARMS_BIND(9, A1, A2, A3, A4, A5, A6, A7, A8, A9)
  VR_PARMS_BIND(10, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10)
  VR_PARMS_BIND(11, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11)
  VR_PARMS_BIND(12, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12)
  VR_PARMS_BIND(13, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13)
  VR_PARMS_BIND(14, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14)
  VR_PARMS_BIND(15, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15)
  VR_PARMS_BIND(16, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15, A16)
}

#undef VR_PARMS_BIND
}  // namespace ParmsLayoutDetail

template <class ParmsType>
FParmsLayout FParmsLayout::Of(const ParmsType& Parms)
{
  FParmsLayout Layout;
  Layout.Size = static_cast<int32>(sizeof(ParmsType));
  if constexpr (ParmsLayoutDetail::IsParmScalar<ParmsType>())
  {
    ParmsLayoutDetail::AddFields(Layout, &Parms, Parms);
  }
  else if constexpr (std::is_array_v<ParmsType>)
  {
    static_assert(std::extent_v<ParmsType> <= MaxFields, "a parameter block holds at most 16 values");
    for (const auto& Element : Parms)
    {
      ParmsLayoutDetail::AddFields(Layout, &Parms, Element);
    }
  }
  else
  {
    static_assert(std::is_aggregate_v<ParmsType>, "a parameter block is a scalar, an array or a plain struct");
    ParmsLayoutDetail::AddAggregateFields(Layout, Parms);
  }
  return Layout;
}

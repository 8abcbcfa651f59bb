// EPropertyKind: the kinds of value the reflection knows, one list for the properties of classes
// and structs and for the parameter blocks handed to ProcessEvent, and the one mapping from a C++
// type to its kind.
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"
#include "UObject/NameTypes.h"

#include <concepts>
#include <type_traits>

class UObject;
class UScriptStruct;

enum class EPropertyKind : uint8
{
  Bool,
  Int,
  Float,
  String,
  Name,
  Object,
  Struct,
};

/** A struct with reflection (GENERATED_USTRUCT_BODY). */
template <class T>
concept TReflectedStruct = requires { { T::StaticStruct() } -> std::same_as<UScriptStruct*>; };

/** A pointer to an object. */
template <class T>
concept TObjectPointer = std::is_pointer_v<T> && std::is_base_of_v<UObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

/** Whether T is a value of one of the kinds. */
template <class T>
inline constexpr bool TIsReflectedValue = std::is_same_v<T, bool> || std::is_same_v<T, int32> ||
                                          std::is_same_v<T, float> || std::is_same_v<T, FString> ||
                                          std::is_same_v<T, FName> || TObjectPointer<T> || TReflectedStruct<T>;

/** The kind of a value of type T. */
template <class T>
constexpr EPropertyKind PropertyKindOf()
{
  static_assert(TIsReflectedValue<T>,
                "a reflected value is a bool, int32, float, FString, FName, object pointer or reflected struct");
  if constexpr (std::is_same_v<T, bool>)
  {
    return EPropertyKind::Bool;
  }
  else if constexpr (std::is_same_v<T, int32>)
  {
    return EPropertyKind::Int;
  }
  else if constexpr (std::is_same_v<T, float>)
  {
    return EPropertyKind::Float;
  }
  else if constexpr (std::is_same_v<T, FString>)
  {
    return EPropertyKind::String;
  }
  else if constexpr (std::is_same_v<T, FName>)
  {
    return EPropertyKind::Name;
  }
  else if constexpr (TObjectPointer<T>)
  {
    return EPropertyKind::Object;
  }
  else
  {
    return EPropertyKind::Struct;
  }
}

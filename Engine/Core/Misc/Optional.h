// TOptional: a value that may be unset. Reading an unset value is fatal.
#pragma once

#include "Misc/AssertionMacros.h"

#include <optional>
#include <utility>

// Wraps std::optional, so the value lives inside the object and needs no heap allocation of its
// own. The arrow and star operators go through GetValue and share its fatal check, while Get tests
// IsSet and falls back to the caller's default. Get returns a reference, so with a temporary
// default the result must be used or copied within the same expression.
template <typename OptionalType>
class TOptional
{
public:
  TOptional() = default;
  TOptional(const OptionalType& InValue) : Value(InValue) {}
  TOptional(OptionalType&& InValue) : Value(std::move(InValue)) {}

  // Destroys a value already held before building the new one in place, so Args must not refer to
  // the old value.
  template <typename... ArgsType>
  OptionalType& Emplace(ArgsType&&... Args)
  {
    return Value.emplace(std::forward<ArgsType>(Args)...);
  }

  void Reset() { Value.reset(); }

  bool IsSet() const { return Value.has_value(); }
  explicit operator bool() const { return IsSet(); }

  OptionalType& GetValue()
  {
    checkf(IsSet(), "It is an error to call GetValue() on an unset TOptional. Please either check IsSet() or use Get(DefaultValue) instead.");
    return *Value;
  }

  const OptionalType& GetValue() const
  {
    checkf(IsSet(), "It is an error to call GetValue() on an unset TOptional. Please either check IsSet() or use Get(DefaultValue) instead.");
    return *Value;
  }

  OptionalType* operator->() { return &GetValue(); }
  const OptionalType* operator->() const { return &GetValue(); }
  OptionalType& operator*() { return GetValue(); }
  const OptionalType& operator*() const { return GetValue(); }

  // The value when set, else DefaultValue.
  const OptionalType& Get(const OptionalType& DefaultValue) const { return IsSet() ? *Value : DefaultValue; }

  // Two unset optionals are equal, and an unset one differs from any set one.
  bool operator==(const TOptional& Other) const { return Value == Other.Value; }
  bool operator!=(const TOptional& Other) const { return !(*this == Other); }

private:
  std::optional<OptionalType> Value;
};

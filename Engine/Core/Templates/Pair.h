// TPair: a key and a value, the element type of TMap.
#pragma once

#include <utility>

template <typename KeyType, typename ValueType>
struct TPair
{
  KeyType Key;
  ValueType Value;

  TPair() = default;

  template <typename KeyArg, typename ValueArg>
  TPair(KeyArg&& InKey, ValueArg&& InValue)
    : Key(std::forward<KeyArg>(InKey)), Value(std::forward<ValueArg>(InValue))
  {
  }

  bool operator==(const TPair& Other) const { return Key == Other.Key && Value == Other.Value; }
  bool operator!=(const TPair& Other) const { return !(*this == Other); }
};

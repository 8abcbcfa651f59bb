// TMap: key-value pairs in a TSet keyed by the pair's Key, iterated in the order they were added.
// FString and FName keys compare without case, as the engine's string keys do. Adding a key that
// is present replaces the whole pair (key spelling included) in its place.
#pragma once

#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Misc/AssertionMacros.h"
#include "Templates/Pair.h"

#include <utility>

template <typename InKeyType, typename InValueType>
struct TDefaultMapKeyFuncs
{
  using KeyType = InKeyType;
  static const KeyType& GetSetKey(const TPair<InKeyType, InValueType>& Element) { return Element.Key; }
  static bool Matches(const KeyType& A, const KeyType& B) { return A == B; }
  static uint32 GetKeyHash(const KeyType& Key) { return GetTypeHash(Key); }
};

template <typename InKeyType, typename InValueType>
class TMap
{
public:
  using KeyType = InKeyType;
  using ValueType = InValueType;
  using ElementType = TPair<KeyType, ValueType>;

private:
  using SetType = TSet<ElementType, TDefaultMapKeyFuncs<KeyType, ValueType>>;

public:
  template <typename SetIteratorT, typename PairT>
  class TBaseIterator
  {
  public:
    explicit TBaseIterator(SetIteratorT InIt) : It(InIt) {}
    TBaseIterator& operator++()
    {
      ++It;
      return *this;
    }
    explicit operator bool() const { return static_cast<bool>(It); }
    PairT& operator*() const { return *It; }
    PairT* operator->() const { return &*It; }
    const auto& Key() const { return It->Key; }
    auto& Value() const { return It->Value; }
    // Removes the current pair; the next ++ moves to the pair that followed it.
    void RemoveCurrent() { It.RemoveCurrent(); }

  private:
    SetIteratorT It;
  };

  using TIterator = TBaseIterator<typename SetType::TIterator, ElementType>;
  using TConstIterator = TBaseIterator<typename SetType::TConstIterator, const ElementType>;

  TMap() = default;

  // --- adding

  ValueType& Add(const KeyType& Key, const ValueType& Value) { return Emplace(Key, Value); }
  ValueType& Add(const KeyType& Key, ValueType&& Value) { return Emplace(Key, std::move(Value)); }
  ValueType& Add(KeyType&& Key, const ValueType& Value) { return Emplace(std::move(Key), Value); }
  ValueType& Add(KeyType&& Key, ValueType&& Value) { return Emplace(std::move(Key), std::move(Value)); }
  ValueType& Add(const KeyType& Key) { return Emplace(Key); }
  ValueType& Add(KeyType&& Key) { return Emplace(std::move(Key)); }

  // Adds (or replaces) the pair of Key and a value built from ValueArgs.
  template <typename KeyArg, typename... ValueArgs>
  ValueType& Emplace(KeyArg&& Key, ValueArgs&&... Args)
  {
    const FSetElementId Id =
      Pairs.Emplace(ElementType(std::forward<KeyArg>(Key), ValueType(std::forward<ValueArgs>(Args)...)));
    return Pairs[Id].Value;
  }

  // The value of Key, added with a default value when missing.
  ValueType& FindOrAdd(const KeyType& Key)
  {
    if (ElementType* Pair = Pairs.Find(Key))
    {
      return Pair->Value;
    }
    return Add(Key);
  }

  ValueType& FindOrAdd(KeyType&& Key)
  {
    if (ElementType* Pair = Pairs.Find(Key))
    {
      return Pair->Value;
    }
    return Add(std::move(Key));
  }

  // --- finding

  // Pointer to the value of Key, or null; valid until the map changes.
  ValueType* Find(const KeyType& Key)
  {
    ElementType* Pair = Pairs.Find(Key);
    return Pair ? &Pair->Value : nullptr;
  }

  const ValueType* Find(const KeyType& Key) const
  {
    const ElementType* Pair = Pairs.Find(Key);
    return Pair ? &Pair->Value : nullptr;
  }

  // A copy of the value of Key, or a default value when missing.
  ValueType FindRef(const KeyType& Key) const
  {
    const ElementType* Pair = Pairs.Find(Key);
    return Pair ? Pair->Value : ValueType();
  }

  ValueType& FindChecked(const KeyType& Key)
  {
    ValueType* Value = Find(Key);
    checkf(Value != nullptr, "Key not found in map");
    return *Value;
  }

  const ValueType& FindChecked(const KeyType& Key) const
  {
    const ValueType* Value = Find(Key);
    checkf(Value != nullptr, "Key not found in map");
    return *Value;
  }

  // The value of an existing key; a missing key is fatal.
  ValueType& operator[](const KeyType& Key) { return FindChecked(Key); }
  const ValueType& operator[](const KeyType& Key) const { return FindChecked(Key); }

  bool Contains(const KeyType& Key) const { return Pairs.Contains(Key); }

  // --- removing

  // Removes the pair of Key; returns how many pairs went (0 or 1).
  int32 Remove(const KeyType& Key) { return Pairs.Remove(Key); }

  void Empty(int32 ExpectedNumElements = 0) { Pairs.Empty(ExpectedNumElements); }
  void Reset() { Pairs.Reset(); }

  // --- size, copies and iteration

  int32 Num() const { return Pairs.Num(); }

  // Fills OutArray (emptied first) with the keys in iteration order; returns their count.
  int32 GenerateKeyArray(TArray<KeyType>& OutArray) const
  {
    OutArray.Empty(Pairs.Num());
    for (const ElementType& Pair : Pairs)
    {
      OutArray.Add(Pair.Key);
    }
    return OutArray.Num();
  }

  int32 GenerateValueArray(TArray<ValueType>& OutArray) const
  {
    OutArray.Empty(Pairs.Num());
    for (const ElementType& Pair : Pairs)
    {
      OutArray.Add(Pair.Value);
    }
    return OutArray.Num();
  }

  TIterator CreateIterator() { return TIterator(Pairs.CreateIterator()); }
  TConstIterator CreateConstIterator() const { return TConstIterator(Pairs.CreateConstIterator()); }

  auto begin() { return Pairs.begin(); }
  auto end() { return Pairs.end(); }
  auto begin() const { return Pairs.begin(); }
  auto end() const { return Pairs.end(); }

private:
  SetType Pairs;
};

// TSet: a hashed set whose elements keep the order in which they were added. Keys are hashed with
// GetTypeHash and compared with ==, so FString keys ignore case as the engine's string keys do.
// Adding an element whose key is already present replaces that element in its place.
#pragma once

#include "Containers/Array.h"
#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Templates/TypeHash.h"

#include <initializer_list>
#include <utility>

// Identifies an element of a set by its position; valid until the set is changed.
class FSetElementId
{
public:
  FSetElementId() = default;
  bool IsValidId() const { return Index != INDEX_NONE; }
  int32 AsInteger() const { return Index; }
  static FSetElementId FromInteger(int32 Integer) { return FSetElementId(Integer); }
  bool operator==(const FSetElementId& Other) const { return Index == Other.Index; }
  bool operator!=(const FSetElementId& Other) const { return Index != Other.Index; }

private:
  explicit FSetElementId(int32 InIndex) : Index(InIndex) {}
  int32 Index = INDEX_NONE;
};

// How a set finds the key of an element, hashes it and compares two keys.
template <typename ElementType>
struct DefaultKeyFuncs
{
  using KeyType = ElementType;
  static const KeyType& GetSetKey(const ElementType& Element) { return Element; }
  static bool Matches(const KeyType& A, const KeyType& B) { return A == B; }
  static uint32 GetKeyHash(const KeyType& Key) { return GetTypeHash(Key); }
};

template <typename InElementType, typename KeyFuncs = DefaultKeyFuncs<InElementType>>
class TSet
{
public:
  using ElementType = InElementType;
  using KeyType = typename KeyFuncs::KeyType;

  template <typename SetT, typename ElemT>
  class TBaseIterator
  {
  public:
    explicit TBaseIterator(SetT& InSet) : Set(InSet) {}
    TBaseIterator& operator++()
    {
      if (bRemovedCurrent)
      {
        bRemovedCurrent = false;
      }
      else
      {
        ++Index;
      }
      return *this;
    }
    explicit operator bool() const { return Index < Set.Num(); }
    ElemT& operator*() const { return Set.Elements[Index]; }
    ElemT* operator->() const { return &Set.Elements[Index]; }
    FSetElementId GetId() const { return FSetElementId::FromInteger(Index); }
    // Removes the current element; the next ++ moves to the element that followed it.
    void RemoveCurrent()
    {
      Set.RemoveAtIndex(Index);
      bRemovedCurrent = true;
    }

  private:
    SetT& Set;
    int32 Index = 0;
    bool bRemovedCurrent = false;
  };

  using TIterator = TBaseIterator<TSet, ElementType>;
  using TConstIterator = TBaseIterator<const TSet, const ElementType>;

  TSet() = default;

  TSet(std::initializer_list<ElementType> Init)
  {
    for (const ElementType& Element : Init)
    {
      Add(Element);
    }
  }

  // --- adding

  FSetElementId Add(const ElementType& Element, bool* bIsAlreadyInSetPtr = nullptr)
  {
    return Emplace(Element, bIsAlreadyInSetPtr);
  }

  FSetElementId Add(ElementType&& Element, bool* bIsAlreadyInSetPtr = nullptr)
  {
    return Emplace(std::move(Element), bIsAlreadyInSetPtr);
  }

  template <typename ArgType>
  FSetElementId Emplace(ArgType&& Arg, bool* bIsAlreadyInSetPtr = nullptr)
  {
    ElementType Element(std::forward<ArgType>(Arg));
    const uint32 Hash = KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(Element));
    const int32 Existing = FindIndexByHash(Hash, KeyFuncs::GetSetKey(Element));
    if (bIsAlreadyInSetPtr)
    {
      *bIsAlreadyInSetPtr = Existing != INDEX_NONE;
    }
    if (Existing != INDEX_NONE)
    {
      // The old element goes first, then the new one takes its place.
      ElementType* Slot = &Elements[Existing];
      Slot->~ElementType();
      new (Slot) ElementType(std::move(Element));
      return FSetElementId::FromInteger(Existing);
    }
    const int32 Index = Elements.Add(std::move(Element));
    Hashes.Add(Hash);
    NextInBucket.Add(INDEX_NONE);
    if (Elements.Num() > Buckets.Num())
    {
      Rehash();
    }
    else
    {
      LinkIntoBucket(Index);
    }
    return FSetElementId::FromInteger(Index);
  }

  // --- finding

  ElementType* Find(const KeyType& Key)
  {
    const int32 Index = FindIndex(Key);
    return Index == INDEX_NONE ? nullptr : &Elements[Index];
  }

  const ElementType* Find(const KeyType& Key) const
  {
    const int32 Index = FindIndex(Key);
    return Index == INDEX_NONE ? nullptr : &Elements[Index];
  }

  bool Contains(const KeyType& Key) const { return FindIndex(Key) != INDEX_NONE; }

  FSetElementId FindId(const KeyType& Key) const { return FSetElementId::FromInteger(FindIndex(Key)); }

  ElementType& operator[](FSetElementId Id) { return Elements[Id.AsInteger()]; }
  const ElementType& operator[](FSetElementId Id) const { return Elements[Id.AsInteger()]; }

  // --- removing

  // Removes the element with Key; returns 1 when there was one, else 0.
  int32 Remove(const KeyType& Key)
  {
    const int32 Index = FindIndex(Key);
    if (Index == INDEX_NONE)
    {
      return 0;
    }
    RemoveAtIndex(Index);
    return 1;
  }

  void Remove(FSetElementId Id)
  {
    checkf(Elements.IsValidIndex(Id.AsInteger()), "Invalid set element id %d", Id.AsInteger());
    RemoveAtIndex(Id.AsInteger());
  }

  void Empty(int32 ExpectedNumElements = 0)
  {
    Elements.Empty(ExpectedNumElements);
    Hashes.Empty(ExpectedNumElements);
    NextInBucket.Empty(ExpectedNumElements);
    Buckets.Empty();
  }

  void Reset()
  {
    Elements.Reset();
    Hashes.Reset();
    NextInBucket.Reset();
    Buckets.Reset();
  }

  // --- size, copies and iteration

  int32 Num() const { return Elements.Num(); }

  TArray<ElementType> Array() const { return Elements; }

  TIterator CreateIterator() { return TIterator(*this); }
  TConstIterator CreateConstIterator() const { return TConstIterator(*this); }

  auto begin() { return Elements.begin(); }
  auto end() { return Elements.end(); }
  auto begin() const { return Elements.begin(); }
  auto end() const { return Elements.end(); }

  int32 FindIndex(const KeyType& Key) const { return FindIndexByHash(KeyFuncs::GetKeyHash(Key), Key); }

  // Removes the element at Index, keeping the order of the rest.
  void RemoveAtIndex(int32 Index)
  {
    Elements.RemoveAt(Index);
    Hashes.RemoveAt(Index);
    NextInBucket.RemoveAt(Index);
    Rehash();
  }

private:
  int32 FindIndexByHash(uint32 Hash, const KeyType& Key) const
  {
    if (Buckets.Num() == 0)
    {
      return INDEX_NONE;
    }
    for (int32 Index = Buckets[static_cast<int32>(Hash & static_cast<uint32>(Buckets.Num() - 1))];
         Index != INDEX_NONE; Index = NextInBucket[Index])
    {
      if (Hashes[Index] == Hash && KeyFuncs::Matches(KeyFuncs::GetSetKey(Elements[Index]), Key))
      {
        return Index;
      }
    }
    return INDEX_NONE;
  }

  void LinkIntoBucket(int32 Index)
  {
    const int32 Bucket = static_cast<int32>(Hashes[Index] & static_cast<uint32>(Buckets.Num() - 1));
    NextInBucket[Index] = Buckets[Bucket];
    Buckets[Bucket] = Index;
  }

  // Rebuilds the buckets: a power of two, at least one per element.
  void Rehash()
  {
    int32 BucketCount = 8;
    while (BucketCount < Elements.Num())
    {
      BucketCount *= 2;
    }
    Buckets.Init(INDEX_NONE, BucketCount);
    for (int32 Index = 0; Index < Elements.Num(); ++Index)
    {
      LinkIntoBucket(Index);
    }
  }

  TArray<ElementType> Elements;
  TArray<uint32> Hashes;
  TArray<int32> NextInBucket;
  TArray<int32> Buckets;
};

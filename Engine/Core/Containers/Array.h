// TArray: the engine's dynamic array. One heap block of elements with an element count and an
// allocated count (int32 both). Element access is range-checked and a bad index is fatal; a copy
// owns its own elements, allocated to exactly the source's count.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// Slots from 0 up to ArrayNum hold live objects; slots from ArrayNum up to ArrayMax are raw
// memory. New elements are therefore built there with placement new, and removed ones are
// destroyed before the count drops past them. Data is null while ArrayMax is 0. Whatever
// reallocates invalidates pointers and references to elements.
template <typename InElementType>
class TArray
{
  static_assert(!std::is_reference_v<InElementType>, "TArray cannot hold references");

public:
  using ElementType = InElementType;

  // Iterator of the range-based for loop. Adding or removing elements while the loop runs would
  // leave it on freed memory, so a change of the element count is fatal instead.
  template <typename ElemT>
  class TRangedForIterator
  {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<ElemT>;
    using difference_type = std::ptrdiff_t;
    using pointer = ElemT*;
    using reference = ElemT&;

    TRangedForIterator() = default;
    // Keeps the address of the array's own count beside a snapshot of it, so that a later
    // comparison can tell whether the count has moved.
    TRangedForIterator(const int32* InNumPtr, ElemT* InPtr)
      : NumPtr(InNumPtr), InitialNum(*InNumPtr), Ptr(InPtr)
    {
    }
    ElemT& operator*() const { return *Ptr; }
    ElemT* operator->() const { return Ptr; }
    TRangedForIterator& operator++()
    {
      ++Ptr;
      return *this;
    }
    TRangedForIterator operator++(int)
    {
      TRangedForIterator Old = *this;
      ++Ptr;
      return Old;
    }
    // A ranged loop tests != before each pass and so lands here, which catches a change made in
    // the body before the next dereference. Only the count is compared, so assigning to elements
    // in place is fine. A default-constructed iterator has no count to watch and skips the check.
    bool operator==(const TRangedForIterator& Other) const
    {
      checkf(!NumPtr || *NumPtr == InitialNum, "Array has changed during ranged-for iteration!");
      return Ptr == Other.Ptr;
    }
    bool operator!=(const TRangedForIterator& Other) const { return !(*this == Other); }

  private:
    const int32* NumPtr = nullptr;
    int32 InitialNum = 0;
    ElemT* Ptr = nullptr;
  };

  // Explicit iterator of engine-style loops: for (auto It = A.CreateIterator(); It; ++It).
  template <typename ContainerT, typename ElemT>
  class TIndexedIterator
  {
  public:
    explicit TIndexedIterator(ContainerT& InContainer, int32 StartIndex = 0)
      : Container(InContainer), Index(StartIndex)
    {
    }
    TIndexedIterator& operator++()
    {
      ++Index;
      return *this;
    }
    // Tests against the current count, not a snapshot, so this loop, unlike the ranged one,
    // tolerates elements being added or removed while it runs.
    explicit operator bool() const { return Container.IsValidIndex(Index); }
    ElemT& operator*() const { return Container[Index]; }
    ElemT* operator->() const { return &Container[Index]; }
    int32 GetIndex() const { return Index; }
    void Reset() { Index = 0; }
    // Removes the current element; the next ++ moves to the element that followed it.
    void RemoveCurrent()
    {
      Container.RemoveAt(Index);
      // Removing at index 0 leaves -1, so the iterator tests false until ++ brings it back to 0,
      // where the follower now sits.
      --Index;
    }

  private:
    ContainerT& Container;
    int32 Index;
  };

  using TIterator = TIndexedIterator<TArray, ElementType>;
  using TConstIterator = TIndexedIterator<const TArray, const ElementType>;

  TArray() = default;

  TArray(std::initializer_list<ElementType> Init) { CopyToEmpty(Init.begin(), static_cast<int32>(Init.size())); }

  // A null Ptr is accepted only together with a Count of 0.
  TArray(const ElementType* Ptr, int32 Count)
  {
    checkf(Count >= 0 && (Ptr || Count == 0), "Invalid array source: %d elements", Count);
    CopyToEmpty(Ptr, Count);
  }

  TArray(const TArray& Other) { CopyToEmpty(Other.Data, Other.ArrayNum); }

  // Takes over the block without touching the elements, so pointers to them stay valid and now
  // belong to this array. Clearing the source keeps its destructor from freeing the block, and
  // leaves it empty and usable.
  TArray(TArray&& Other) noexcept
    : Data(Other.Data), ArrayNum(Other.ArrayNum), ArrayMax(Other.ArrayMax)
  {
    Other.Data = nullptr;
    Other.ArrayNum = 0;
    Other.ArrayMax = 0;
  }

  ~TArray()
  {
    DestroyRange(0, ArrayNum);
    // The allocator must be given the count it allocated, which is ArrayMax and not ArrayNum.
    Deallocate(Data, ArrayMax);
  }

  TArray& operator=(const TArray& Other)
  {
    // Self-assignment would destroy the very elements that are about to be copied.
    if (this != &Other)
    {
      DestroyRange(0, ArrayNum);
      // Zeroed before Reallocate, which would otherwise move objects that were just destroyed.
      ArrayNum = 0;
      // The block is kept only when it already has exactly the right size. Copying 3 elements over
      // a block of 10 replaces it by a block of 3.
      if (ArrayMax != Other.ArrayNum)
      {
        Reallocate(Other.ArrayNum);
      }
      CopyToEmpty(Other.Data, Other.ArrayNum);
    }
    return *this;
  }

  TArray& operator=(TArray&& Other) noexcept
  {
    if (this != &Other)
    {
      // The old elements are destroyed and their block freed at once, not handed to Other.
      DestroyRange(0, ArrayNum);
      Deallocate(Data, ArrayMax);
      Data = Other.Data;
      ArrayNum = Other.ArrayNum;
      ArrayMax = Other.ArrayMax;
      Other.Data = nullptr;
      Other.ArrayNum = 0;
      Other.ArrayMax = 0;
    }
    return *this;
  }

  TArray& operator=(std::initializer_list<ElementType> Init)
  {
    // The list is copied into a temporary whose block is then taken over, so the allocation ends
    // up exactly as long as the list.
    TArray Copy(Init);
    return *this = std::move(Copy);
  }

  // --- size and storage

  int32 Num() const { return ArrayNum; }
  int32 Max() const { return ArrayMax; }
  int32 GetSlack() const { return ArrayMax - ArrayNum; }
  bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < ArrayNum; }
  ElementType* GetData() { return Data; }
  const ElementType* GetData() const { return Data; }
  SIZE_T GetTypeSize() const { return sizeof(ElementType); }

  void RangeCheck(int32 Index) const
  {
    // Neither comparison has side effects, so & gives the same answer as && without
    // short-circuiting. On an empty array no index passes.
    checkf((Index >= 0) & (Index < ArrayNum), "Array index out of bounds: %d from an array of size %d", Index,
           ArrayNum);
  }

  ElementType& operator[](int32 Index)
  {
    RangeCheck(Index);
    return Data[Index];
  }

  const ElementType& operator[](int32 Index) const
  {
    RangeCheck(Index);
    return Data[Index];
  }

  ElementType& Last(int32 IndexFromTheEnd = 0)
  {
    // With 5 elements, 0 gives index 4 and 4 gives index 0, while 5 gives -1 and is fatal. An
    // empty array fails for the default argument in the same way.
    RangeCheck(ArrayNum - IndexFromTheEnd - 1);
    return Data[ArrayNum - IndexFromTheEnd - 1];
  }

  const ElementType& Last(int32 IndexFromTheEnd = 0) const
  {
    RangeCheck(ArrayNum - IndexFromTheEnd - 1);
    return Data[ArrayNum - IndexFromTheEnd - 1];
  }

  ElementType& Top() { return Last(); }
  const ElementType& Top() const { return Last(); }

  // Destroys every element; the allocation becomes exactly Slack elements (none for 0).
  void Empty(int32 Slack = 0)
  {
    checkf(Slack >= 0, "Negative slack %d", Slack);
    DestroyRange(0, ArrayNum);
    // The count must be 0 before Reallocate, so that no destroyed element is moved into the new
    // block.
    ArrayNum = 0;
    if (ArrayMax != Slack)
    {
      Reallocate(Slack);
    }
  }

  // Destroys every element and keeps the allocation (grown to NewSize when smaller).
  void Reset(int32 NewSize = 0)
  {
    DestroyRange(0, ArrayNum);
    ArrayNum = 0;
    if (NewSize > ArrayMax)
    {
      Reallocate(NewSize);
    }
  }

  // Allocates exactly Number, without the spare room that Add leaves, and never shrinks. Reserving
  // one more element before each Add would therefore reallocate each time.
  void Reserve(int32 Number)
  {
    if (Number > ArrayMax)
    {
      Reallocate(Number);
    }
  }

  // On an empty array this frees the block altogether.
  void Shrink()
  {
    if (ArrayMax != ArrayNum)
    {
      Reallocate(ArrayNum);
    }
  }

  // Grows with value-initialised elements (zero for numbers) or shrinks from the end.
  void SetNum(int32 NewNum, bool bAllowShrinking = true)
  {
    checkf(NewNum >= 0, "Invalid array size %d", NewNum);
    if (NewNum > ArrayNum)
    {
      AddDefaulted(NewNum - ArrayNum);
    }
    else if (NewNum < ArrayNum)
    {
      RemoveAt(NewNum, ArrayNum - NewNum, bAllowShrinking);
    }
  }

  // Grows to NewNum elements whose bytes are left unset (plain data only), for a buffer that is
  // filled whole right after; shrinks as SetNum does.
  void SetNumUninitialized(int32 NewNum, bool bAllowShrinking = true)
  {
    static_assert(std::is_trivially_copyable_v<ElementType> && std::is_trivially_default_constructible_v<ElementType>,
                  "only plain data may stay uninitialised");
    checkf(NewNum >= 0, "Invalid array size %d", NewNum);
    if (NewNum > ArrayNum)
    {
      Reserve(NewNum);
      // Raising the count without running constructors is allowed only for the plain types the
      // assertion above admits. Until the caller writes them, the new elements must not be read.
      ArrayNum = NewNum;
    }
    else
    {
      SetNum(NewNum, bAllowShrinking);
    }
  }

  // Replaces the content by Number copies of Element.
  void Init(const ElementType& Element, int32 Number)
  {
    // Element may refer into this array, and Empty is about to destroy it.
    const ElementType Copy(Element);
    // Rejects a negative Number and leaves room for exactly Number elements, so the loop below
    // needs no capacity check.
    Empty(Number);
    for (int32 Index = 0; Index < Number; ++Index)
    {
      new (Data + Index) ElementType(Copy);
    }
    ArrayNum = Number;
  }

  // --- adding

  template <typename... ArgsType>
  int32 Emplace(ArgsType&&... Args)
  {
    // The new element goes to the end, so its index is the count before the add.
    const int32 Index = ArrayNum;
    if (ArrayNum == ArrayMax)
    {
      // The new element is built before the old block is freed: Args may refer into it.
      const int32 NewMax = GrowthFor(ArrayNum + 1);
      ElementType* NewData = Allocate(NewMax);
      new (NewData + Index) ElementType(std::forward<ArgsType>(Args)...);
      // Comes after the construction above, because relocating ends the lifetime of the old
      // elements that Args may name.
      Relocate(NewData, Data, ArrayNum);
      Deallocate(Data, ArrayMax);
      Data = NewData;
      ArrayMax = NewMax;
    }
    else
    {
      // With spare room nothing moves, so arguments that refer to existing elements stay valid.
      new (Data + Index) ElementType(std::forward<ArgsType>(Args)...);
    }
    ++ArrayNum;
    return Index;
  }

  // Item may be an element of this same array, as in A.Add(A[0]), because Emplace builds the new
  // element before it frees the old block.
  int32 Add(const ElementType& Item) { return Emplace(Item); }
  int32 Add(ElementType&& Item) { return Emplace(std::move(Item)); }
  int32 Push(const ElementType& Item) { return Emplace(Item); }
  int32 Push(ElementType&& Item) { return Emplace(std::move(Item)); }

  // Index of an element equal to Item, added when there was none.
  int32 AddUnique(const ElementType& Item)
  {
    // A linear search with ==, so each call costs time in proportion to the count.
    const int32 Existing = Find(Item);
    return Existing != INDEX_NONE ? Existing : Add(Item);
  }

  int32 AddUnique(ElementType&& Item)
  {
    const int32 Existing = Find(Item);
    return Existing != INDEX_NONE ? Existing : Add(std::move(Item));
  }

  // Appends Count value-initialised elements; returns the index of the first.
  int32 AddDefaulted(int32 Count = 1)
  {
    checkf(Count >= 0, "Invalid element count %d", Count);
    const int32 Index = ArrayNum;
    // Capacity is secured first, so Data stays put through the loop. For a Count of 0 the returned
    // index is the old count, which names no element yet.
    EnsureCapacity(ArrayNum + Count);
    for (int32 Offset = 0; Offset < Count; ++Offset)
    {
      new (Data + Index + Offset) ElementType();
    }
    ArrayNum += Count;
    return Index;
  }

  // Appends Count elements whose bytes are zero (value-initialised for types that are not plain
  // data, where zero bytes need not be a valid object).
  int32 AddZeroed(int32 Count = 1)
  {
    if constexpr (std::is_trivially_copyable_v<ElementType> && std::is_trivially_default_constructible_v<ElementType>)
    {
      checkf(Count >= 0, "Invalid element count %d", Count);
      const int32 Index = ArrayNum;
      EnsureCapacity(ArrayNum + Count);
      // An array that never allocated has a null Data, which must not reach memset even for zero
      // bytes.
      if (Count > 0)
      {
        std::memset(static_cast<void*>(Data + Index), 0, sizeof(ElementType) * static_cast<SIZE_T>(Count));
      }
      ArrayNum += Count;
      return Index;
    }
    else
    {
      return AddDefaulted(Count);
    }
  }

  int32 Insert(const ElementType& Item, int32 Index)
  {
    // The copy is what gets moved in, so Item keeps its value even when it is an element of this
    // array.
    ElementType Copy(Item);
    return Insert(std::move(Copy), Index);
  }

  int32 Insert(ElementType&& Item, int32 Index)
  {
    // Checked against the count before the add, so Index may equal ArrayNum, which appends.
    checkf(Index >= 0 && Index <= ArrayNum, "Insert index out of bounds: %d into an array of size %d", Index,
           ArrayNum);
    Emplace(std::move(Item));
    // The item was appended and is now rotated into place. Inserting X at 1 into A B C gives A B C
    // X, then A X B C. The others keep their order, and the cost grows with the number of elements
    // after Index.
    std::rotate(Data + Index, Data + ArrayNum - 1, Data + ArrayNum);
    return Index;
  }

  void Append(const ElementType* Ptr, int32 Count)
  {
    checkf(Count >= 0 && (Ptr || Count == 0), "Invalid append source: %d elements", Count);
    if (Count == 0)
    {
      return;
    }
    // A source inside this array could be freed by the growth below, so it is copied out first.
    // The nested call then sees a foreign block and takes the normal path. This is also what makes
    // appending an array to itself work.
    if (Ptr >= Data && Ptr < Data + ArrayNum)
    {
      const TArray Copy(Ptr, Count);
      Append(Copy.Data, Count);
      return;
    }
    EnsureCapacity(ArrayNum + Count);
    for (int32 Index = 0; Index < Count; ++Index)
    {
      new (Data + ArrayNum + Index) ElementType(Ptr[Index]);
    }
    ArrayNum += Count;
  }

  void Append(const TArray& Source) { Append(Source.Data, Source.ArrayNum); }

  void Append(TArray&& Source)
  {
    // Moving an array into itself would leave it with a count of 0, so this case copies instead
    // and doubles the content.
    if (&Source == this)
    {
      Append(Source.Data, Source.ArrayNum);
      return;
    }
    EnsureCapacity(ArrayNum + Source.ArrayNum);
    Relocate(Data + ArrayNum, Source.Data, Source.ArrayNum);
    ArrayNum += Source.ArrayNum;
    // Relocate has already destroyed the source's elements, so the count must drop to 0 or its
    // destructor would destroy them again. The source keeps its block for reuse.
    Source.ArrayNum = 0;
  }

  void Append(std::initializer_list<ElementType> Init) { Append(Init.begin(), static_cast<int32>(Init.size())); }

  TArray& operator+=(const TArray& Other)
  {
    Append(Other);
    return *this;
  }

  TArray& operator+=(TArray&& Other)
  {
    Append(std::move(Other));
    return *this;
  }

  // --- removing

  void RemoveAt(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
  {
    // Summed in 64 bits, because Index 1 with Count 2147483647 would overflow an int32 and could
    // slip past the bound.
    checkf(Index >= 0 && Count >= 0 && static_cast<int64>(Index) + Count <= ArrayNum,
           "Array remove out of bounds: %d elements at %d from an array of size %d", Count, Index, ArrayNum);
    if (Count == 0)
    {
      return;
    }
    // Closes the gap by moving the tail down. Removing 2 at index 1 from 5 elements moves 3 and 4
    // into slots 1 and 2; slots 3 and 4 then hold moved-from objects, which the next line
    // destroys.
    std::move(Data + Index + Count, Data + ArrayNum, Data + Index);
    DestroyRange(ArrayNum - Count, ArrayNum);
    ArrayNum -= Count;
    // Shrinking may move the elements to a new block. Passing false keeps the allocation, and with
    // it pointers to the elements before Index.
    if (bAllowShrinking)
    {
      ShrinkIfWasteful();
    }
  }

  ElementType Pop(bool bAllowShrinking = true)
  {
    // Index 0 is out of range exactly when the array is empty, so popping nothing is fatal.
    RangeCheck(0);
    // Moved out before RemoveAt destroys the slot.
    ElementType Result(std::move(Data[ArrayNum - 1]));
    RemoveAt(ArrayNum - 1, 1, bAllowShrinking);
    return Result;
  }

  // Removes every element for which Predicate holds, keeping the order of the others.
  template <typename PredicateType>
  int32 RemoveAll(const PredicateType& Predicate)
  {
    // Kept is the next slot to fill and never passes Index, so nothing unread is overwritten.
    // Removing the even values from 1 2 3 4 moves 3 into slot 1, ends with Kept at 2 and returns
    // 2.
    int32 Kept = 0;
    for (int32 Index = 0; Index < ArrayNum; ++Index)
    {
      if (!Predicate(static_cast<const ElementType&>(Data[Index])))
      {
        // Avoids move-assigning an element to itself while nothing has been removed yet.
        if (Kept != Index)
        {
          Data[Kept] = std::move(Data[Index]);
        }
        ++Kept;
      }
    }
    const int32 Removed = ArrayNum - Kept;
    // Slots from Kept on hold rejected or moved-from objects, which still need destroying. The
    // allocation is left as it is, unlike in RemoveAt.
    DestroyRange(Kept, ArrayNum);
    ArrayNum = Kept;
    return Removed;
  }

  // Removes every element equal to Item; returns how many.
  int32 Remove(const ElementType& Item)
  {
    if (&Item >= Data && &Item < Data + ArrayNum)
    {
      const ElementType Copy(Item);  // the compaction would overwrite Item
      return RemoveAll([&Copy](const ElementType& Element) { return Element == Copy; });
    }
    return RemoveAll([&Item](const ElementType& Element) { return Element == Item; });
  }

  // Removes the first element equal to Item; returns 1 when there was one, else 0.
  int32 RemoveSingle(const ElementType& Item)
  {
    // Item is not read after the search, so it may be an element of this array.
    const int32 Index = Find(Item);
    if (Index == INDEX_NONE)
    {
      return 0;
    }
    RemoveAt(Index);
    return 1;
  }

  // --- searching

  int32 Find(const ElementType& Item) const
  {
    for (int32 Index = 0; Index < ArrayNum; ++Index)
    {
      if (Data[Index] == Item)
      {
        return Index;
      }
    }
    return INDEX_NONE;
  }

  bool Find(const ElementType& Item, int32& Index) const
  {
    // Index is written in either case and becomes INDEX_NONE when nothing matches.
    Index = Find(Item);
    return Index != INDEX_NONE;
  }

  int32 FindLast(const ElementType& Item) const
  {
    // Scans downwards; an empty array starts at -1 and skips the loop.
    for (int32 Index = ArrayNum - 1; Index >= 0; --Index)
    {
      if (Data[Index] == Item)
      {
        return Index;
      }
    }
    return INDEX_NONE;
  }

  // Key may be of another type, as long as an element can be compared with it by ==.
  template <typename KeyType>
  int32 IndexOfByKey(const KeyType& Key) const
  {
    for (int32 Index = 0; Index < ArrayNum; ++Index)
    {
      if (Data[Index] == Key)
      {
        return Index;
      }
    }
    return INDEX_NONE;
  }

  template <typename PredicateType>
  int32 IndexOfByPredicate(const PredicateType& Predicate) const
  {
    for (int32 Index = 0; Index < ArrayNum; ++Index)
    {
      if (Predicate(Data[Index]))
      {
        return Index;
      }
    }
    return INDEX_NONE;
  }

  // The result points into the block, so it goes stale when the array reallocates or elements
  // before it are removed.
  template <typename PredicateType>
  ElementType* FindByPredicate(const PredicateType& Predicate)
  {
    const int32 Index = IndexOfByPredicate(Predicate);
    return Index == INDEX_NONE ? nullptr : Data + Index;
  }

  template <typename PredicateType>
  const ElementType* FindByPredicate(const PredicateType& Predicate) const
  {
    const int32 Index = IndexOfByPredicate(Predicate);
    return Index == INDEX_NONE ? nullptr : Data + Index;
  }

  template <typename KeyType>
  bool Contains(const KeyType& Key) const
  {
    return IndexOfByKey(Key) != INDEX_NONE;
  }

  template <typename PredicateType>
  bool ContainsByPredicate(const PredicateType& Predicate) const
  {
    return IndexOfByPredicate(Predicate) != INDEX_NONE;
  }

  // --- ordering

  // Sorts with operator<; arrays of pointers are sorted by the pointed-to values, as the engine
  // does. Not stable.
  void Sort()
  {
    // The parameters are auto because DereferencingLess passes pointed-to values when the elements
    // are pointers. Null pointers must therefore not be in the array.
    Sort([](const auto& A, const auto& B) { return A < B; });
  }

  // Predicate must be a strict ordering, false for equal values, as std::sort requires. For an
  // array of pointers it receives references to the objects, not the pointers.
  template <typename PredicateType>
  void Sort(const PredicateType& Predicate)
  {
    std::sort(Data, Data + ArrayNum, DereferencingLess<PredicateType>{Predicate});
  }

  // Elements that compare equal keep their relative order. Pointers are dereferenced as in Sort.
  void StableSort()
  {
    StableSort([](const auto& A, const auto& B) { return A < B; });
  }

  template <typename PredicateType>
  void StableSort(const PredicateType& Predicate)
  {
    std::stable_sort(Data, Data + ArrayNum, DereferencingLess<PredicateType>{Predicate});
  }

  void Swap(int32 A, int32 B)
  {
    RangeCheck(A);
    RangeCheck(B);
    if (A != B)
    {
      std::swap(Data[A], Data[B]);
    }
  }

  // --- comparison and iteration

  bool operator==(const TArray& Other) const
  {
    // The counts are compared first because this form of std::equal takes no end for the second
    // range and would run past a shorter Other.
    return ArrayNum == Other.ArrayNum && std::equal(Data, Data + ArrayNum, Other.Data);
  }

  bool operator!=(const TArray& Other) const { return !(*this == Other); }

  TIterator CreateIterator() { return TIterator(*this); }
  TConstIterator CreateConstIterator() const { return TConstIterator(*this); }

  // The iterator holds the address of ArrayNum, so the array object itself must stay alive and in
  // place while the loop runs.
  TRangedForIterator<ElementType> begin() { return {&ArrayNum, Data}; }
  TRangedForIterator<ElementType> end() { return {&ArrayNum, Data + ArrayNum}; }
  TRangedForIterator<const ElementType> begin() const { return {&ArrayNum, Data}; }
  TRangedForIterator<const ElementType> end() const { return {&ArrayNum, Data + ArrayNum}; }

private:
  template <typename PredicateType>
  struct DereferencingLess
  {
    // A reference, because the standard sorts copy their comparator; each copy still uses the
    // caller's predicate, which outlives the sort.
    const PredicateType& Predicate;
    bool operator()(const ElementType& A, const ElementType& B) const
    {
      if constexpr (std::is_pointer_v<ElementType>)
      {
        return Predicate(*A, *B);
      }
      else
      {
        return Predicate(A, B);
      }
    }
  };

  // Returns raw memory in which no element has been constructed, or null for a Count of 0.
  static ElementType* Allocate(int32 Count)
  {
    return Count > 0 ? std::allocator<ElementType>().allocate(static_cast<SIZE_T>(Count)) : nullptr;
  }

  static void Deallocate(ElementType* Block, int32 Count)
  {
    if (Block)
    {
      std::allocator<ElementType>().deallocate(Block, static_cast<SIZE_T>(Count));
    }
  }

  // Moves Count elements from Source into uninitialised Dest and destroys the originals.
  static void Relocate(ElementType* Dest, ElementType* Source, int32 Count)
  {
    if constexpr (std::is_trivially_copyable_v<ElementType>)
    {
      // On the first growth Source is null, and memcpy must not be given a null pointer even for
      // zero bytes. Plain types need no destructor call, so copying the bytes is the whole move.
      if (Count > 0 && Dest != nullptr && Source != nullptr)
      {
        std::memcpy(static_cast<void*>(Dest), static_cast<const void*>(Source),
                    sizeof(ElementType) * static_cast<SIZE_T>(Count));
      }
    }
    else
    {
      for (int32 Index = 0; Index < Count; ++Index)
      {
        // Each original is destroyed right after its move. Dest and Source must not overlap, which
        // holds as callers pass a fresh block or another array's.
        new (Dest + Index) ElementType(std::move(Source[Index]));
        Source[Index].~ElementType();
      }
    }
  }

  // Leaves ArrayNum alone, so the caller must lower it before the slots are used again. For types
  // with trivial destructors the body compiles to nothing.
  void DestroyRange(int32 First, int32 Last)
  {
    if constexpr (!std::is_trivially_destructible_v<ElementType>)
    {
      for (int32 Index = First; Index < Last; ++Index)
      {
        Data[Index].~ElementType();
      }
    }
  }

  // Copies into an array that holds no elements, allocating exactly Count when it must allocate.
  void CopyToEmpty(const ElementType* Source, int32 Count)
  {
    // ArrayNum must be 0 on entry: Reallocate then moves nothing, and the loop builds over raw
    // slots.
    if (Count > ArrayMax)
    {
      Reallocate(Count);
    }
    for (int32 Index = 0; Index < Count; ++Index)
    {
      new (Data + Index) ElementType(Source[Index]);
    }
    ArrayNum = Count;
  }

  // NewMax must be at least ArrayNum, or Relocate would write past the new block; callers ensure
  // this. A NewMax of 0 frees the block and leaves Data null.
  void Reallocate(int32 NewMax)
  {
    ElementType* NewData = Allocate(NewMax);
    Relocate(NewData, Data, ArrayNum);
    Deallocate(Data, ArrayMax);
    Data = NewData;
    ArrayMax = NewMax;
  }

  static int32 GrowthFor(int64 Needed)
  {
    checkf(Needed <= std::numeric_limits<int32>::max(), "Array would exceed %d elements",
           std::numeric_limits<int32>::max());
    // Half as much again is added, so a run of Adds reallocates rarely: capacities go 4, 7, 12,
    // 19. The sum is done in 64 bits and capped at the int32 maximum, so growth close to the limit
    // cannot wrap.
    const int64 Grown = Needed <= 4 ? 4 : Needed + Needed / 2;
    return static_cast<int32>(std::min<int64>(Grown, std::numeric_limits<int32>::max()));
  }

  // Grows with spare room, unlike Reserve, so repeated appends do not reallocate each time.
  void EnsureCapacity(int64 Needed)
  {
    if (Needed > ArrayMax)
    {
      Reallocate(GrowthFor(Needed));
    }
  }

  // Gives memory back once most of the block is unused.
  void ShrinkIfWasteful()
  {
    const int32 Unused = ArrayMax - ArrayNum;
    // An emptied array gives up its block. Otherwise more than 64 slots must be unused and under a
    // third in use: 33 of 100 shrinks to 33, while 34 of 100 stays, as does 1 of 60. The margin
    // keeps small arrays from reallocating on each removal.
    if ((ArrayNum == 0 && ArrayMax > 0) || (Unused > 64 && ArrayNum * 3 < ArrayMax))
    {
      Reallocate(ArrayNum);
    }
  }

  ElementType* Data = nullptr;
  int32 ArrayNum = 0;
  int32 ArrayMax = 0;
};

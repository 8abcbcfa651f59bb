// TUniquePtr: single ownership of a heap object, move-only, deleting the object when it goes.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

/** Deletes a single object with delete; converts from the deleter of a derived type. */
template <class T>
struct TDefaultDelete
{
  TDefaultDelete() = default;

  template <class U>
    requires std::is_convertible_v<U*, T*>
  TDefaultDelete(const TDefaultDelete<U>&)
  {
  }

  void operator()(T* Ptr) const
  {
    static_assert(sizeof(T) > 0, "cannot delete an incomplete type");
    delete Ptr;
  }
};

template <class T, class Deleter = TDefaultDelete<T>>
class TUniquePtr
{
  template <class, class>
  friend class TUniquePtr;

public:
  TUniquePtr() = default;
  TUniquePtr(std::nullptr_t) {}
  explicit TUniquePtr(T* InPtr) : Ptr(InPtr) {}

  TUniquePtr(TUniquePtr&& Other) : Ptr(Other.Ptr), Del(std::move(Other.Del)) { Other.Ptr = nullptr; }

  template <class U, class OtherDeleter>
    requires std::is_convertible_v<U*, T*> && std::is_constructible_v<Deleter, OtherDeleter&&>
  TUniquePtr(TUniquePtr<U, OtherDeleter>&& Other) : Ptr(Other.Ptr), Del(std::move(Other.Del))
  {
    Other.Ptr = nullptr;
  }

  TUniquePtr(const TUniquePtr&) = delete;
  TUniquePtr& operator=(const TUniquePtr&) = delete;

  TUniquePtr& operator=(TUniquePtr&& Other)
  {
    if (this != &Other)
    {
      Del = std::move(Other.Del);
      Reset(Other.Release());
    }
    return *this;
  }

  template <class U, class OtherDeleter>
    requires std::is_convertible_v<U*, T*> && std::is_assignable_v<Deleter&, OtherDeleter&&>
  TUniquePtr& operator=(TUniquePtr<U, OtherDeleter>&& Other)
  {
    Del = std::move(Other.Del);
    Reset(Other.Release());
    return *this;
  }

  TUniquePtr& operator=(std::nullptr_t)
  {
    Reset();
    return *this;
  }

  ~TUniquePtr() { Reset(); }

  bool IsValid() const { return Ptr != nullptr; }
  explicit operator bool() const { return Ptr != nullptr; }
  T* Get() const { return Ptr; }
  T* operator->() const { return Ptr; }
  T& operator*() const { return *Ptr; }
  Deleter& GetDeleter() { return Del; }
  const Deleter& GetDeleter() const { return Del; }

  /** Gives up ownership without deleting; the caller owns the returned object. */
  [[nodiscard]] T* Release()
  {
    T* Result = Ptr;
    Ptr = nullptr;
    return Result;
  }

  /** Owns InPtr from now on and deletes the previous object, after the switch, so that its
   *  destructor sees this pointer already holding the new one. */
  void Reset(T* InPtr = nullptr)
  {
    T* Old = Ptr;
    Ptr = InPtr;
    if (Old)
    {
      Del(Old);
    }
  }

  template <class U, class OtherDeleter>
  friend bool operator==(const TUniquePtr& A, const TUniquePtr<U, OtherDeleter>& B)
  {
    return A.Get() == B.Get();
  }
  friend bool operator==(const TUniquePtr& A, std::nullptr_t) { return A.Ptr == nullptr; }

private:
  T* Ptr = nullptr;
  [[no_unique_address]] Deleter Del;
};

template <class T, class... ArgTypes>
  requires(!std::is_array_v<T>)
TUniquePtr<T> MakeUnique(ArgTypes&&... Args)
{
  return TUniquePtr<T>(new T(std::forward<ArgTypes>(Args)...));
}

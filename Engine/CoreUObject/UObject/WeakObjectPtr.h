// Weak object pointers: the object's slot in the object table and the serial number it had
// there. They never keep an object alive; once the object is destroyed (or marked pending kill)
// they read null, and a new object in the same slot is never mistaken for the old one.
#pragma once

#include "HAL/Platform.h"
#include "Templates/TypeHash.h"

#include <type_traits>

class UObject;

struct FWeakObjectPtr
{
  FWeakObjectPtr() = default;
  FWeakObjectPtr(const UObject* Object) { *this = Object; }

  FWeakObjectPtr& operator=(const UObject* Object);

  /** The object while it lives; null once it is destroyed, and while it is pending kill unless
   *  bEvenIfPendingKill. */
  UObject* Get(bool bEvenIfPendingKill = false) const;
  bool IsValid(bool bEvenIfPendingKill = false) const { return Get(bEvenIfPendingKill) != nullptr; }
  /** Set to an object once, and that object is gone now. */
  bool IsStale(bool bEvenIfPendingKill = false) const;
  void Reset()
  {
    ObjectIndex = INDEX_NONE;
    ObjectSerialNumber = 0;
  }

  friend bool operator==(const FWeakObjectPtr& A, const FWeakObjectPtr& B)
  {
    return A.ObjectIndex == B.ObjectIndex && A.ObjectSerialNumber == B.ObjectSerialNumber;
  }
  friend bool operator!=(const FWeakObjectPtr& A, const FWeakObjectPtr& B) { return !(A == B); }
  friend uint32 GetTypeHash(const FWeakObjectPtr& Weak)
  {
    return static_cast<uint32>(Weak.ObjectIndex) ^ (static_cast<uint32>(Weak.ObjectSerialNumber) * 2654435761u);
  }

private:
  int32 ObjectIndex = INDEX_NONE;
  int32 ObjectSerialNumber = 0;
};

template <class T>
struct TWeakObjectPtr
{
  TWeakObjectPtr() = default;
  TWeakObjectPtr(std::nullptr_t) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  TWeakObjectPtr(U* Object) : Weak(static_cast<const UObject*>(static_cast<T*>(Object)))
  {
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  TWeakObjectPtr(const TWeakObjectPtr<U>& Other) : Weak(Other.Weak)
  {
  }

  template <class U>
    requires std::is_convertible_v<U*, T*>
  TWeakObjectPtr& operator=(U* Object)
  {
    Weak = static_cast<const UObject*>(static_cast<T*>(Object));
    return *this;
  }

  T* Get(bool bEvenIfPendingKill = false) const { return static_cast<T*>(Weak.Get(bEvenIfPendingKill)); }
  bool IsValid(bool bEvenIfPendingKill = false) const { return Weak.IsValid(bEvenIfPendingKill); }
  bool IsStale(bool bEvenIfPendingKill = false) const { return Weak.IsStale(bEvenIfPendingKill); }
  void Reset() { Weak.Reset(); }

  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return IsValid(); }

  friend bool operator==(const TWeakObjectPtr& A, const TWeakObjectPtr& B) { return A.Weak == B.Weak; }
  friend bool operator!=(const TWeakObjectPtr& A, const TWeakObjectPtr& B) { return A.Weak != B.Weak; }
  friend uint32 GetTypeHash(const TWeakObjectPtr& Ptr) { return GetTypeHash(Ptr.Weak); }

private:
  template <class>
  friend struct TWeakObjectPtr;

  FWeakObjectPtr Weak;
};

// Reference-counted smart pointers: TSharedRef (never null), TSharedPtr, TWeakPtr, TSharedFromThis,
// MakeShareable, MakeShared and the static casts. Counting is plain, not thread-safe, as in the
// engine's default mode: an object's references are made, copied and released on one thread.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

template <class ObjectType>
class TSharedRef;
template <class ObjectType>
class TSharedPtr;
template <class ObjectType>
class TWeakPtr;
template <class ObjectType>
class TSharedFromThis;
template <class CastToType, class CastFromType>
TSharedRef<CastToType> StaticCastSharedRef(const TSharedRef<CastFromType>& InRef);

namespace SharedPointerInternals
{
/** The counts of one shared object. A new controller starts with one shared and one weak
 *  reference: all shared references together hold one weak reference, so the controller outlives
 *  the object while weak pointers remain. */
class FReferenceControllerBase
{
public:
  FReferenceControllerBase() = default;
  FReferenceControllerBase(const FReferenceControllerBase&) = delete;
  FReferenceControllerBase& operator=(const FReferenceControllerBase&) = delete;

  int32 SharedReferenceCount = 1;
  int32 WeakReferenceCount = 1;

  void AddSharedReference() { ++SharedReferenceCount; }

  /** Adds a shared reference unless the object is already gone (what a weak pointer's Pin needs). */
  bool ConditionallyAddSharedReference()
  {
    if (SharedReferenceCount == 0)
    {
      return false;
    }
    ++SharedReferenceCount;
    return true;
  }

  void ReleaseSharedReference()
  {
    check(SharedReferenceCount > 0);
    if (--SharedReferenceCount == 0)
    {
      DestroyObject();
      ReleaseWeakReference();
    }
  }

  void AddWeakReference() { ++WeakReferenceCount; }

  void ReleaseWeakReference()
  {
    check(WeakReferenceCount > 0);
    if (--WeakReferenceCount == 0)
    {
      delete this;
    }
  }

protected:
  virtual ~FReferenceControllerBase() = default;

private:
  virtual void DestroyObject() = 0;
};

/** Controller of an object allocated apart (MakeShareable, a raw pointer): deletes it as the type
 *  it was created with, so a base without a virtual destructor still destroys the right object. */
template <class ObjectType>
class TDeletingReferenceController final : public FReferenceControllerBase
{
public:
  explicit TDeletingReferenceController(ObjectType* InObject) : Object(InObject) {}

private:
  void DestroyObject() override { delete Object; }

  ObjectType* Object;
};

/** Controller with the object in its own storage (MakeShared): one allocation for both. */
template <class ObjectType>
class TIntrusiveReferenceController final : public FReferenceControllerBase
{
public:
  template <class... ArgTypes>
  explicit TIntrusiveReferenceController(ArgTypes&&... Args)
  {
    ::new (static_cast<void*>(Storage)) ObjectType(std::forward<ArgTypes>(Args)...);
  }

  ObjectType* GetObjectPtr() { return std::launder(reinterpret_cast<ObjectType*>(Storage)); }

private:
  void DestroyObject() override { GetObjectPtr()->~ObjectType(); }

  alignas(ObjectType) unsigned char Storage[sizeof(ObjectType)];
};

/** What MakeShareable returns: a raw pointer on its way into a shared pointer or reference. */
template <class ObjectType>
struct TRawPtrProxy
{
  ObjectType* Object;
};

/** Tag of the internal constructors that take over a reference already counted. */
struct FAdoptReference
{
};

/** The shared-from-this step: an object deriving from TSharedFromThis learns its controller
 *  unless a live one already owns it. Other objects take the second overload. */
template <class OtherType>
void EnableSharedFromThis(FReferenceControllerBase* Controller, const TSharedFromThis<OtherType>* Object)
{
  if (Object)
  {
    Object->UpdateWeakReferenceInternal(Controller);
  }
}
inline void EnableSharedFromThis(FReferenceControllerBase*, const volatile void*) {}

inline uint32 PointerHash(const void* Ptr)
{
  const uint64 Value = static_cast<uint64>(reinterpret_cast<UPTRINT>(Ptr));
  return static_cast<uint32>(Value >> 4) ^ static_cast<uint32>(Value >> 32);
}

/** Reads the controller of any of the three pointer kinds (casts and MakeShared need it). */
struct FAccess
{
  template <class PointerType>
  static FReferenceControllerBase* GetController(const PointerType& Pointer)
  {
    return Pointer.Controller;
  }
};
}  // namespace SharedPointerInternals

/** Wraps a new object for a shared pointer: TSharedPtr<T> P = MakeShareable(new T). */
template <class ObjectType>
SharedPointerInternals::TRawPtrProxy<ObjectType> MakeShareable(ObjectType* InObject)
{
  return SharedPointerInternals::TRawPtrProxy<ObjectType>{InObject};
}

/** A shared reference: like a shared pointer, but never null. Making one from null is fatal. */
template <class ObjectType>
class TSharedRef
{
  template <class>
  friend class TSharedRef;
  template <class>
  friend class TSharedPtr;
  template <class>
  friend class TWeakPtr;
  friend struct SharedPointerInternals::FAccess;

public:
  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  explicit TSharedRef(OtherType* InObject)
  {
    Init(InObject);
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedRef(const SharedPointerInternals::TRawPtrProxy<OtherType>& Proxy)
  {
    Init(Proxy.Object);
  }

  /** Takes over a reference already counted on InController (MakeShared, casts, Pin). */
  TSharedRef(ObjectType* InObject, SharedPointerInternals::FReferenceControllerBase* InController,
             SharedPointerInternals::FAdoptReference)
      : Object(InObject), Controller(InController)
  {
    check(Object != nullptr && Controller != nullptr);
  }

  // A moved-from reference keeps its object: a shared reference is never null.
  TSharedRef(const TSharedRef& Other) : Object(Other.Object), Controller(Other.Controller)
  {
    Controller->AddSharedReference();
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedRef(const TSharedRef<OtherType>& Other) : Object(Other.Object), Controller(Other.Controller)
  {
    Controller->AddSharedReference();
  }

  TSharedRef& operator=(const TSharedRef& Other)
  {
    TSharedRef Copy(Other);
    Swap(Copy);
    return *this;
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedRef& operator=(const TSharedRef<OtherType>& Other)
  {
    TSharedRef Copy(Other);
    Swap(Copy);
    return *this;
  }

  ~TSharedRef() { Controller->ReleaseSharedReference(); }

  ObjectType* Get() const { return Object; }
  ObjectType* operator->() const { return Object; }
  ObjectType& operator*() const { return *Object; }

  /** Always true: kept so that generic code can ask both reference and pointer. */
  bool IsValid() const { return Object != nullptr; }
  int32 GetSharedReferenceCount() const { return Controller->SharedReferenceCount; }
  bool IsUnique() const { return Controller->SharedReferenceCount == 1; }

private:
  template <class OtherType>
  void Init(OtherType* InObject)
  {
    checkf(InObject != nullptr, "a shared reference cannot be made from a null pointer");
    Object = InObject;
    Controller = new SharedPointerInternals::TDeletingReferenceController<OtherType>(InObject);
    SharedPointerInternals::EnableSharedFromThis(Controller, InObject);
  }

  void Swap(TSharedRef& Other)
  {
    std::swap(Object, Other.Object);
    std::swap(Controller, Other.Controller);
  }

  ObjectType* Object = nullptr;
  SharedPointerInternals::FReferenceControllerBase* Controller = nullptr;
};

/** A shared pointer: owns its object together with every other shared pointer and reference to it;
 *  the object is destroyed when the last of them goes. May be null. */
template <class ObjectType>
class TSharedPtr
{
  template <class>
  friend class TSharedPtr;
  template <class>
  friend class TWeakPtr;
  friend struct SharedPointerInternals::FAccess;

public:
  TSharedPtr() = default;
  TSharedPtr(std::nullptr_t) {}

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  explicit TSharedPtr(OtherType* InObject)
  {
    Init(InObject);
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedPtr(const SharedPointerInternals::TRawPtrProxy<OtherType>& Proxy)
  {
    Init(Proxy.Object);
  }

  /** Takes over a reference already counted on InController (casts, Pin). */
  TSharedPtr(ObjectType* InObject, SharedPointerInternals::FReferenceControllerBase* InController,
             SharedPointerInternals::FAdoptReference)
      : Object(InObject), Controller(InController)
  {
  }

  TSharedPtr(const TSharedPtr& Other) : Object(Other.Object), Controller(Other.Controller) { AddReference(); }
  TSharedPtr(TSharedPtr&& Other) : Object(Other.Object), Controller(Other.Controller)
  {
    Other.Object = nullptr;
    Other.Controller = nullptr;
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedPtr(const TSharedPtr<OtherType>& Other) : Object(Other.Object), Controller(Other.Controller)
  {
    AddReference();
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedPtr(TSharedPtr<OtherType>&& Other) : Object(Other.Object), Controller(Other.Controller)
  {
    Other.Object = nullptr;
    Other.Controller = nullptr;
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedPtr(const TSharedRef<OtherType>& Other) : Object(Other.Object), Controller(Other.Controller)
  {
    AddReference();
  }

  // Assignment swaps first and releases the old object last, so that its destructor already sees
  // this pointer holding the new value.
  TSharedPtr& operator=(const TSharedPtr& Other)
  {
    TSharedPtr Copy(Other);
    Swap(Copy);
    return *this;
  }

  TSharedPtr& operator=(TSharedPtr&& Other)
  {
    TSharedPtr Moved(std::move(Other));
    Swap(Moved);
    return *this;
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedPtr& operator=(const TSharedPtr<OtherType>& Other)
  {
    TSharedPtr Copy(Other);
    Swap(Copy);
    return *this;
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedPtr& operator=(TSharedPtr<OtherType>&& Other)
  {
    TSharedPtr Moved(std::move(Other));
    Swap(Moved);
    return *this;
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedPtr& operator=(const TSharedRef<OtherType>& Other)
  {
    TSharedPtr Copy(Other);
    Swap(Copy);
    return *this;
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedPtr& operator=(const SharedPointerInternals::TRawPtrProxy<OtherType>& Proxy)
  {
    TSharedPtr Made(Proxy);
    Swap(Made);
    return *this;
  }

  TSharedPtr& operator=(std::nullptr_t)
  {
    Reset();
    return *this;
  }

  ~TSharedPtr()
  {
    if (Controller)
    {
      Controller->ReleaseSharedReference();
    }
  }

  /** The same object as a shared reference; fatal when this pointer is null. */
  TSharedRef<ObjectType> ToSharedRef() const
  {
    check(IsValid());
    Controller->AddSharedReference();
    return TSharedRef<ObjectType>(Object, Controller, SharedPointerInternals::FAdoptReference());
  }

  ObjectType* Get() const { return Object; }
  bool IsValid() const { return Object != nullptr; }
  explicit operator bool() const { return Object != nullptr; }

  ObjectType& operator*() const
  {
    check(IsValid());
    return *Object;
  }

  ObjectType* operator->() const
  {
    check(IsValid());
    return Object;
  }

  int32 GetSharedReferenceCount() const { return Controller ? Controller->SharedReferenceCount : 0; }
  bool IsUnique() const { return GetSharedReferenceCount() == 1; }

  void Reset()
  {
    TSharedPtr Old;
    Swap(Old);
  }

private:
  template <class OtherType>
  void Init(OtherType* InObject)
  {
    if (InObject)
    {
      Object = InObject;
      Controller = new SharedPointerInternals::TDeletingReferenceController<OtherType>(InObject);
      SharedPointerInternals::EnableSharedFromThis(Controller, InObject);
    }
  }

  void AddReference()
  {
    if (Controller)
    {
      Controller->AddSharedReference();
    }
  }

  void Swap(TSharedPtr& Other)
  {
    std::swap(Object, Other.Object);
    std::swap(Controller, Other.Controller);
  }

  ObjectType* Object = nullptr;
  SharedPointerInternals::FReferenceControllerBase* Controller = nullptr;
};

/** A weak pointer: observes a shared object without keeping it alive. Pin gives a shared pointer
 *  while the object lives and null afterwards. */
template <class ObjectType>
class TWeakPtr
{
  template <class>
  friend class TWeakPtr;
  template <class>
  friend class TSharedFromThis;
  friend struct SharedPointerInternals::FAccess;

public:
  TWeakPtr() = default;
  TWeakPtr(std::nullptr_t) {}

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TWeakPtr(const TSharedRef<OtherType>& Shared) : Object(Shared.Object), Controller(Shared.Controller)
  {
    Controller->AddWeakReference();
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TWeakPtr(const TSharedPtr<OtherType>& Shared) : Object(Shared.Object), Controller(Shared.Controller)
  {
    AddReference();
  }

  TWeakPtr(const TWeakPtr& Other) : Object(Other.Object), Controller(Other.Controller) { AddReference(); }
  TWeakPtr(TWeakPtr&& Other) : Object(Other.Object), Controller(Other.Controller)
  {
    Other.Object = nullptr;
    Other.Controller = nullptr;
  }

  // Converting the pointer of a destroyed object would read a dead object (virtual bases), so an
  // expired weak pointer converts to an empty one.
  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TWeakPtr(const TWeakPtr<OtherType>& Other)
  {
    if (Other.IsValid())
    {
      Object = Other.Object;
      Controller = Other.Controller;
      Controller->AddWeakReference();
    }
  }

  TWeakPtr& operator=(const TWeakPtr& Other)
  {
    TWeakPtr Copy(Other);
    Swap(Copy);
    return *this;
  }

  TWeakPtr& operator=(TWeakPtr&& Other)
  {
    TWeakPtr Moved(std::move(Other));
    Swap(Moved);
    return *this;
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TWeakPtr& operator=(const TWeakPtr<OtherType>& Other)
  {
    TWeakPtr Copy(Other);
    Swap(Copy);
    return *this;
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TWeakPtr& operator=(const TSharedRef<OtherType>& Shared)
  {
    TWeakPtr Copy(Shared);
    Swap(Copy);
    return *this;
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TWeakPtr& operator=(const TSharedPtr<OtherType>& Shared)
  {
    TWeakPtr Copy(Shared);
    Swap(Copy);
    return *this;
  }

  TWeakPtr& operator=(std::nullptr_t)
  {
    Reset();
    return *this;
  }

  ~TWeakPtr()
  {
    if (Controller)
    {
      Controller->ReleaseWeakReference();
    }
  }

  /** A shared pointer to the object while it lives, else null. */
  TSharedPtr<ObjectType> Pin() const
  {
    if (Object && Controller && Controller->ConditionallyAddSharedReference())
    {
      return TSharedPtr<ObjectType>(Object, Controller, SharedPointerInternals::FAdoptReference());
    }
    return TSharedPtr<ObjectType>();
  }

  /** True while the object lives. */
  bool IsValid() const { return Object && Controller && Controller->SharedReferenceCount > 0; }

  void Reset()
  {
    TWeakPtr Old;
    Swap(Old);
  }

  /** True when the object lives and is InOtherPtr. */
  bool HasSameObject(const void* InOtherPtr) const { return IsValid() && static_cast<const void*>(Object) == InOtherPtr; }

private:
  void AddReference()
  {
    if (Controller)
    {
      Controller->AddWeakReference();
    }
  }

  void Swap(TWeakPtr& Other)
  {
    std::swap(Object, Other.Object);
    std::swap(Controller, Other.Controller);
  }

  /** Replaces the observed object by one of a controller not yet observed here. */
  void Assign(ObjectType* InObject, SharedPointerInternals::FReferenceControllerBase* InController)
  {
    InController->AddWeakReference();
    TWeakPtr Old;
    Swap(Old);
    Object = InObject;
    Controller = InController;
  }

  ObjectType* Object = nullptr;
  SharedPointerInternals::FReferenceControllerBase* Controller = nullptr;
};

/** Base of objects that can hand out shared references to themselves (AsShared, SharedThis) once a
 *  shared reference owns them. The weak self pointer is set when the first owner is made. */
template <class ObjectType>
class TSharedFromThis
{
public:
  /** A shared reference to this object; fatal when no shared reference owns it (for example in
   *  its constructor). */
  TSharedRef<ObjectType> AsShared()
  {
    TSharedPtr<ObjectType> Shared = WeakThis.Pin();
    checkf(Shared.Get() == static_cast<ObjectType*>(this), "AsShared on an object that no shared reference owns");
    return Shared.ToSharedRef();
  }

  TSharedRef<ObjectType const> AsShared() const
  {
    TSharedPtr<ObjectType const> Shared = WeakThis.Pin();
    checkf(Shared.Get() == static_cast<const ObjectType*>(this), "AsShared on an object that no shared reference owns");
    return Shared.ToSharedRef();
  }

  /** Called when a new shared reference takes ownership: a controller whose object still lives
   *  stays; otherwise the weak self pointer moves to the new one. */
  void UpdateWeakReferenceInternal(SharedPointerInternals::FReferenceControllerBase* InController) const
  {
    if (!WeakThis.IsValid())
    {
      WeakThis.Assign(const_cast<ObjectType*>(static_cast<const ObjectType*>(this)), InController);
    }
  }

protected:
  TSharedFromThis() = default;
  // A copy is another object, owned by nobody yet: it never takes the source's self pointer.
  TSharedFromThis(const TSharedFromThis&) {}
  TSharedFromThis& operator=(const TSharedFromThis&) { return *this; }
  ~TSharedFromThis() = default;

  /** A shared reference to ThisPtr as its own class, for members of classes derived from
   *  ObjectType: SharedThis(this). */
  template <class OtherType>
  static TSharedRef<OtherType> SharedThis(OtherType* ThisPtr)
  {
    return StaticCastSharedRef<OtherType>(ThisPtr->AsShared());
  }

  template <class OtherType>
  static TSharedRef<OtherType const> SharedThis(const OtherType* ThisPtr)
  {
    return StaticCastSharedRef<OtherType const>(ThisPtr->AsShared());
  }

private:
  mutable TWeakPtr<ObjectType> WeakThis;
};

/** Makes the object inside its controller (one allocation) and returns its first reference. */
template <class ObjectType, class... ArgTypes>
TSharedRef<ObjectType> MakeShared(ArgTypes&&... Args)
{
  auto* Controller = new SharedPointerInternals::TIntrusiveReferenceController<ObjectType>(std::forward<ArgTypes>(Args)...);
  ObjectType* Object = Controller->GetObjectPtr();
  SharedPointerInternals::EnableSharedFromThis(Controller, Object);
  return TSharedRef<ObjectType>(Object, Controller, SharedPointerInternals::FAdoptReference());
}

template <class CastToType, class CastFromType>
TSharedRef<CastToType> StaticCastSharedRef(const TSharedRef<CastFromType>& InRef)
{
  SharedPointerInternals::FReferenceControllerBase* Controller = SharedPointerInternals::FAccess::GetController(InRef);
  Controller->AddSharedReference();
  return TSharedRef<CastToType>(static_cast<CastToType*>(InRef.Get()), Controller, SharedPointerInternals::FAdoptReference());
}

template <class CastToType, class CastFromType>
TSharedPtr<CastToType> StaticCastSharedPtr(const TSharedPtr<CastFromType>& InPtr)
{
  SharedPointerInternals::FReferenceControllerBase* Controller = SharedPointerInternals::FAccess::GetController(InPtr);
  if (!InPtr.IsValid())
  {
    return TSharedPtr<CastToType>();
  }
  Controller->AddSharedReference();
  return TSharedPtr<CastToType>(static_cast<CastToType*>(InPtr.Get()), Controller, SharedPointerInternals::FAdoptReference());
}

// Equality compares the objects pointed at; weak pointers compare the objects they pin.
template <class A, class B>
bool operator==(const TSharedRef<A>& Lhs, const TSharedRef<B>& Rhs)
{
  return Lhs.Get() == Rhs.Get();
}
template <class A, class B>
bool operator==(const TSharedPtr<A>& Lhs, const TSharedPtr<B>& Rhs)
{
  return Lhs.Get() == Rhs.Get();
}
template <class A, class B>
bool operator==(const TSharedRef<A>& Lhs, const TSharedPtr<B>& Rhs)
{
  return Lhs.Get() == Rhs.Get();
}
template <class A>
bool operator==(const TSharedPtr<A>& Lhs, std::nullptr_t)
{
  return !Lhs.IsValid();
}
template <class A, class B>
bool operator==(const TWeakPtr<A>& Lhs, const TWeakPtr<B>& Rhs)
{
  return Lhs.Pin().Get() == Rhs.Pin().Get();
}
template <class A>
bool operator==(const TWeakPtr<A>& Lhs, std::nullptr_t)
{
  return !Lhs.IsValid();
}

// Hashes of the object pointer, consistent with equality, so shared pointers can key a map.
template <class ObjectType>
uint32 GetTypeHash(const TSharedRef<ObjectType>& InRef)
{
  return SharedPointerInternals::PointerHash(InRef.Get());
}
template <class ObjectType>
uint32 GetTypeHash(const TSharedPtr<ObjectType>& InPtr)
{
  return SharedPointerInternals::PointerHash(InPtr.Get());
}

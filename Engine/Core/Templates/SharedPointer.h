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

/** Tag of the internal constructors that take over a reference already counted. */
struct FAdoptReference
{
};

/** One reference of one kind (shared or weak) to a controller, or none: the counting that every
 *  shared pointer, shared reference and weak pointer does. A copy adds a reference; assignment
 *  takes the new reference first and releases the old one last (so an object destroyed by it
 *  already sees its owner holding the new value); destruction releases. A move leaves none behind. */
template <void (FReferenceControllerBase::*AddReference)(), void (FReferenceControllerBase::*ReleaseReference)()>
class TReferencer
{
public:
  TReferencer() = default;
  /** Takes over a reference already counted on InController. */
  explicit TReferencer(FReferenceControllerBase* InController) : Controller(InController) {}
  /** A new reference counted on InController (none for null). */
  static TReferencer AddTo(FReferenceControllerBase* InController)
  {
    if (InController)
    {
      (InController->*AddReference)();
    }
    return TReferencer(InController);
  }
  TReferencer(const TReferencer& Other) : TReferencer(AddTo(Other.Controller)) {}
  TReferencer(TReferencer&& Other) : Controller(std::exchange(Other.Controller, nullptr)) {}
  TReferencer& operator=(TReferencer Other)
  {
    std::swap(Controller, Other.Controller);
    return *this;
  }
  ~TReferencer()
  {
    if (Controller)
    {
      (Controller->*ReleaseReference)();
    }
  }

  FReferenceControllerBase* GetController() const { return Controller; }
  int32 GetSharedReferenceCount() const { return Controller ? Controller->SharedReferenceCount : 0; }

private:
  FReferenceControllerBase* Controller = nullptr;
};

using FSharedReferencer =
    TReferencer<&FReferenceControllerBase::AddSharedReference, &FReferenceControllerBase::ReleaseSharedReference>;
using FWeakReferencer = TReferencer<&FReferenceControllerBase::AddWeakReference, &FReferenceControllerBase::ReleaseWeakReference>;

/** A new controller that deletes InObject, told to the object when it shares itself. */
template <class ObjectType>
FReferenceControllerBase* NewDeletingController(ObjectType* InObject)
{
  FReferenceControllerBase* Controller = new TDeletingReferenceController<ObjectType>(InObject);
  EnableSharedFromThis(Controller, InObject);
  return Controller;
}

inline uint32 PointerHash(const void* Ptr)
{
  const uint64 Value = static_cast<uint64>(reinterpret_cast<UPTRINT>(Ptr));
  return static_cast<uint32>(Value >> 4) ^ static_cast<uint32>(Value >> 32);
}

/** Another shared reference on the controller of a shared pointer or reference, for the casts. */
struct FAccess
{
  template <class PointerType>
  static FReferenceControllerBase* AddSharedReference(const PointerType& Pointer)
  {
    FReferenceControllerBase* Controller = Pointer.Referencer.GetController();
    Controller->AddSharedReference();
    return Controller;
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
  explicit TSharedRef(OtherType* InObject) : Object(NotNull(InObject)), Referencer(SharedPointerInternals::NewDeletingController(InObject))
  {
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedRef(const SharedPointerInternals::TRawPtrProxy<OtherType>& Proxy) : TSharedRef(Proxy.Object)
  {
  }

  /** Takes over a reference already counted on InController (MakeShared, casts, Pin). */
  TSharedRef(ObjectType* InObject, SharedPointerInternals::FReferenceControllerBase* InController,
             SharedPointerInternals::FAdoptReference)
      : Object(InObject), Referencer(InController)
  {
    check(Object != nullptr && InController != nullptr);
  }

  // No move: a moved-from reference keeps its object, since a shared reference is never null.
  TSharedRef(const TSharedRef& Other) = default;
  TSharedRef& operator=(const TSharedRef& Other) = default;

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedRef(const TSharedRef<OtherType>& Other) : Object(Other.Object), Referencer(Other.Referencer)
  {
  }

  ObjectType* Get() const { return Object; }
  ObjectType* operator->() const { return Object; }
  ObjectType& operator*() const { return *Object; }

  /** Always true: kept so that generic code can ask both reference and pointer. */
  bool IsValid() const { return Object != nullptr; }
  int32 GetSharedReferenceCount() const { return Referencer.GetSharedReferenceCount(); }
  bool IsUnique() const { return GetSharedReferenceCount() == 1; }

private:
  template <class OtherType>
  static OtherType* NotNull(OtherType* InObject)
  {
    checkf(InObject != nullptr, "a shared reference cannot be made from a null pointer");
    return InObject;
  }

  ObjectType* Object;
  SharedPointerInternals::FSharedReferencer Referencer;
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
      : Object(InObject), Referencer(InObject ? SharedPointerInternals::NewDeletingController(InObject) : nullptr)
  {
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedPtr(const SharedPointerInternals::TRawPtrProxy<OtherType>& Proxy) : TSharedPtr(Proxy.Object)
  {
  }

  /** Takes over a reference already counted on InController (casts, Pin). */
  TSharedPtr(ObjectType* InObject, SharedPointerInternals::FReferenceControllerBase* InController,
             SharedPointerInternals::FAdoptReference)
      : Object(InObject), Referencer(InController)
  {
  }

  TSharedPtr(const TSharedPtr& Other) = default;
  TSharedPtr(TSharedPtr&& Other) : Object(std::exchange(Other.Object, nullptr)), Referencer(std::move(Other.Referencer)) {}

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedPtr(const TSharedPtr<OtherType>& Other) : Object(Other.Object), Referencer(Other.Referencer)
  {
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedPtr(TSharedPtr<OtherType>&& Other)
      : Object(std::exchange(Other.Object, nullptr)), Referencer(std::move(Other.Referencer))
  {
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TSharedPtr(const TSharedRef<OtherType>& Other) : Object(Other.Object), Referencer(Other.Referencer)
  {
  }

  // Every assignment (from any pointer this one can be made from) makes the new value first, then
  // swaps, and releases the old object last (see TReferencer).
  TSharedPtr& operator=(TSharedPtr Other)
  {
    Swap(Other);
    return *this;
  }

  TSharedPtr& operator=(std::nullptr_t)
  {
    Reset();
    return *this;
  }

  /** The same object as a shared reference; fatal when this pointer is null. */
  TSharedRef<ObjectType> ToSharedRef() const
  {
    check(IsValid());
    return TSharedRef<ObjectType>(Object, SharedPointerInternals::FAccess::AddSharedReference(*this),
                                  SharedPointerInternals::FAdoptReference());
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

  int32 GetSharedReferenceCount() const { return Referencer.GetSharedReferenceCount(); }
  bool IsUnique() const { return GetSharedReferenceCount() == 1; }

  void Reset() { *this = TSharedPtr(); }

private:
  void Swap(TSharedPtr& Other)
  {
    std::swap(Object, Other.Object);
    std::swap(Referencer, Other.Referencer);
  }

  ObjectType* Object = nullptr;
  SharedPointerInternals::FSharedReferencer Referencer;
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
  TWeakPtr(const TSharedRef<OtherType>& Shared) : Object(Shared.Object), Referencer(SharedPointerInternals::FWeakReferencer::AddTo(Shared.Referencer.GetController()))
  {
  }

  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TWeakPtr(const TSharedPtr<OtherType>& Shared) : Object(Shared.Object), Referencer(SharedPointerInternals::FWeakReferencer::AddTo(Shared.Referencer.GetController()))
  {
  }

  TWeakPtr(const TWeakPtr& Other) = default;
  TWeakPtr(TWeakPtr&& Other) : Object(std::exchange(Other.Object, nullptr)), Referencer(std::move(Other.Referencer)) {}

  // Converting the pointer of a destroyed object would read a dead object (virtual bases), so an
  // expired weak pointer converts to an empty one.
  template <class OtherType>
    requires std::is_convertible_v<OtherType*, ObjectType*>
  TWeakPtr(const TWeakPtr<OtherType>& Other)
  {
    if (Other.IsValid())
    {
      Object = Other.Object;
      Referencer = Other.Referencer;
    }
  }

  TWeakPtr& operator=(TWeakPtr Other)
  {
    std::swap(Object, Other.Object);
    std::swap(Referencer, Other.Referencer);
    return *this;
  }

  TWeakPtr& operator=(std::nullptr_t)
  {
    Reset();
    return *this;
  }

  /** A shared pointer to the object while it lives, else null. */
  TSharedPtr<ObjectType> Pin() const
  {
    SharedPointerInternals::FReferenceControllerBase* Controller = Referencer.GetController();
    if (Object && Controller && Controller->ConditionallyAddSharedReference())
    {
      return TSharedPtr<ObjectType>(Object, Controller, SharedPointerInternals::FAdoptReference());
    }
    return TSharedPtr<ObjectType>();
  }

  /** True while the object lives. */
  bool IsValid() const { return Object && Referencer.GetSharedReferenceCount() > 0; }

  void Reset() { *this = TWeakPtr(); }

  /** True when the object lives and is InOtherPtr. */
  bool HasSameObject(const void* InOtherPtr) const { return IsValid() && static_cast<const void*>(Object) == InOtherPtr; }

private:
  /** Replaces the observed object by one of a controller not yet observed here. */
  void Assign(ObjectType* InObject, SharedPointerInternals::FReferenceControllerBase* InController)
  {
    TWeakPtr New;
    New.Object = InObject;
    New.Referencer = SharedPointerInternals::FWeakReferencer::AddTo(InController);
    *this = std::move(New);
  }

  ObjectType* Object = nullptr;
  SharedPointerInternals::FWeakReferencer Referencer;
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
  return TSharedRef<CastToType>(static_cast<CastToType*>(InRef.Get()), SharedPointerInternals::FAccess::AddSharedReference(InRef),
                                SharedPointerInternals::FAdoptReference());
}

template <class CastToType, class CastFromType>
TSharedPtr<CastToType> StaticCastSharedPtr(const TSharedPtr<CastFromType>& InPtr)
{
  if (!InPtr.IsValid())
  {
    return TSharedPtr<CastToType>();
  }
  return TSharedPtr<CastToType>(static_cast<CastToType*>(InPtr.Get()), SharedPointerInternals::FAccess::AddSharedReference(InPtr),
                                SharedPointerInternals::FAdoptReference());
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

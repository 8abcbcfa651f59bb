// The kinds of binding a delegate can own: a member of a shared object (held weakly), a member of a
// raw object, a member of a UObject (held weakly), a static function and a functor. Each stores
// its payload by value and passes it after the call's own arguments.
#pragma once

#include "Delegates/DelegateInstance.h"
#include "Delegates/ObjectLiveness.h"
#include "Misc/AssertionMacros.h"
#include "Templates/SharedPointer.h"

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

/** The member-function pointer type of Class with signature FuncType, const or not. */
template <bool bConst, class Class, typename FuncType>
struct TMemFunPtrType;

// Strips const from Class, so that A and const A name the same pointer type; bConst alone decides
// whether the member is const.
template <class Class, typename RetType, typename... ArgTypes>
struct TMemFunPtrType<false, Class, RetType(ArgTypes...)>
{
  using Type = RetType (std::remove_const_t<Class>::*)(ArgTypes...);
};

// The const counterpart: with const A and void(int), Type is void (A::*)(int) const.
template <class Class, typename RetType, typename... ArgTypes>
struct TMemFunPtrType<true, Class, RetType(ArgTypes...)>
{
  using Type = RetType (std::remove_const_t<Class>::*)(ArgTypes...) const;
};

/** Handle and payload, shared by every kind. */
template <typename FuncType, typename... VarTypes>
class TCommonDelegateInstanceState;

// Base of every binding kind. It takes the signature apart into result and parameters, and leaves
// the target, its lifetime test and copying to the derived classes.
template <typename RetType, typename... ParamTypes, typename... VarTypes>
class TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...> : public IBaseDelegateInstance<RetType(ParamTypes...)>
{
public:
  // Draws a new handle for a new binding. The CreateCopy methods go through the copy constructor
  // instead, which bypasses this one, so a copied delegate keeps the handle of its source.
  explicit TCommonDelegateInstanceState(VarTypes... Vars)
      : Payload(std::move(Vars)...), Handle(FDelegateHandle::GenerateNewHandle)
  {
  }

  FDelegateHandle GetHandle() const final { return Handle; }

protected:
  /** Calls Callable with the leading arguments (object, call arguments), then the payload. */
  template <typename CallableType, typename... LeadTypes>
  RetType Invoke(CallableType&& Callable, LeadTypes&&... Lead) const
  {
    // Unpacks the stored tuple behind the call's arguments: with a payload of 7, Execute(3) calls
    // the target with (3, 7). The payload is passed as const references, so a call does not use it
    // up and the binding can run again.
    return std::apply(
        [&](const VarTypes&... Vars) -> RetType {
          // std::invoke lets one path serve every kind: for a member pointer the first leading
          // argument is the object, for a function or functor it is already the first call
          // argument.
          return std::invoke(std::forward<CallableType>(Callable), std::forward<LeadTypes>(Lead)..., Vars...);
        },
        Payload);
  }

private:
  std::tuple<VarTypes...> Payload;
  FDelegateHandle Handle;
};

// Declared without a body; the specialization below accepts only a FuncType written as a function
// signature, from which it deduces the result and parameter types.
template <class UserClass, typename MethodPtrType, typename FuncType, typename... VarTypes>
class TBaseSPMethodDelegateInstance;

/** A member of an object owned by shared pointers. Holds the object weakly; a call pins it, so the
 *  object lives until the call returns even when the call drops its last other reference. */
template <class UserClass, typename MethodPtrType, typename RetType, typename... ParamTypes, typename... VarTypes>
class TBaseSPMethodDelegateInstance<UserClass, MethodPtrType, RetType(ParamTypes...), VarTypes...> final
    : public TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>
{
  using Super = TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>;

public:
  // Takes a shared reference, so the object is owned at the moment of binding, but keeps only a
  // weak one. UserClass may be the const form of the object's type, for const members.
  TBaseSPMethodDelegateInstance(const TSharedRef<UserClass>& InUserObject, MethodPtrType InMethod, VarTypes... Vars)
      : Super(std::move(Vars)...), UserObject(InUserObject), Method(InMethod)
  {
    check(InMethod != nullptr);
  }

  EDelegateInstanceType GetType() const override { return EDelegateInstanceType::SharedPointerMethod; }
  // The pin ends with this expression, so the address serves for comparison and must not be taken
  // as keeping the object alive.
  const void* GetRawUserObject() const override { return UserObject.Pin().Get(); }
  bool HasSameObject(const void* InUserObject) const override { return UserObject.HasSameObject(InUserObject); }
  // Tells only the state at this moment. The calls below therefore pin the object themselves
  // instead of relying on an earlier answer.
  bool IsSafeToExecute() const override { return UserObject.IsValid(); }

  TUniquePtr<IBaseDelegateInstance<RetType(ParamTypes...)>> CreateCopy() const override
  {
    // Copies the weak reference, method, payload and handle; the object gains no owner.
    return TUniquePtr<IBaseDelegateInstance<RetType(ParamTypes...)>>(new TBaseSPMethodDelegateInstance(*this));
  }

  RetType Execute(ParamTypes... Params) const override
  {
    // Held in a local variable until Invoke has returned; pinning only inside the argument would
    // not show that the test and the call concern the same live object.
    const TSharedPtr<UserClass> Pinned = UserObject.Pin();
    // A call through a dead object would run on freed memory: stop with a clear report instead.
    checkf(Pinned.IsValid(), "delegate executed after its shared object was destroyed");
    return this->Invoke(Method, Pinned.Get(), std::forward<ParamTypes>(Params)...);
  }

  bool ExecuteIfSafe(ParamTypes... Params) const override
  {
    // One pin serves both the test and the call, so the object cannot disappear between them.
    const TSharedPtr<UserClass> Pinned = UserObject.Pin();
    if (!Pinned.IsValid())
    {
      return false;
    }
    (void)this->Invoke(Method, Pinned.Get(), std::forward<ParamTypes>(Params)...);
    // Reports that the call took place, not what the member returned.
    return true;
  }

private:
  // Weak, so that an object holding a delegate bound to itself does not form an ownership cycle.
  TWeakPtr<UserClass> UserObject;
  MethodPtrType Method;
};

template <class UserClass, typename MethodPtrType, typename FuncType, typename... VarTypes>
class TBaseRawMethodDelegateInstance;

/** A member of an object held by a plain pointer: the caller keeps the object alive. */
template <class UserClass, typename MethodPtrType, typename RetType, typename... ParamTypes, typename... VarTypes>
class TBaseRawMethodDelegateInstance<UserClass, MethodPtrType, RetType(ParamTypes...), VarTypes...> final
    : public TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>
{
  using Super = TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>;

public:
  TBaseRawMethodDelegateInstance(UserClass* InUserObject, MethodPtrType InMethod, VarTypes... Vars)
      : Super(std::move(Vars)...), UserObject(InUserObject), Method(InMethod)
  {
    // Both pointers are checked when binding, since the calls below use them without a further
    // test.
    check(InUserObject != nullptr && InMethod != nullptr);
  }

  EDelegateInstanceType GetType() const override { return EDelegateInstanceType::RawMethod; }
  const void* GetRawUserObject() const override { return UserObject; }
  // Compares addresses only, and null never matches because the constructor checks for it. With
  // multiple inheritance, a pointer to another base of the same object can have a different
  // address and would not match.
  bool HasSameObject(const void* InUserObject) const override { return UserObject == InUserObject; }
  // A plain pointer shows nothing about its object's end, so this stays true even afterwards.
  // Whoever destroys the object must unbind first.
  bool IsSafeToExecute() const override { return true; }

  TUniquePtr<IBaseDelegateInstance<RetType(ParamTypes...)>> CreateCopy() const override
  {
    // The copy points at the same object, so the duty to unbind before destruction applies to
    // every copy of the delegate.
    return TUniquePtr<IBaseDelegateInstance<RetType(ParamTypes...)>>(new TBaseRawMethodDelegateInstance(*this));
  }

  RetType Execute(ParamTypes... Params) const override
  {
    return this->Invoke(Method, UserObject, std::forward<ParamTypes>(Params)...);
  }

  // Calls without a condition, like Execute; only the result is dropped.
  bool ExecuteIfSafe(ParamTypes... Params) const override
  {
    (void)this->Invoke(Method, UserObject, std::forward<ParamTypes>(Params)...);
    return true;
  }

private:
  // Not owned. It must stay valid for as long as this binding or a copy of it can be called.
  UserClass* UserObject;
  MethodPtrType Method;
};

template <class UserClass, typename MethodPtrType, typename FuncType, typename... VarTypes>
class TBaseUObjectMethodDelegateInstance;

/** A member of an object of the object system, held weakly through TObjectLiveness. */
template <class UserClass, typename MethodPtrType, typename RetType, typename... ParamTypes, typename... VarTypes>
class TBaseUObjectMethodDelegateInstance<UserClass, MethodPtrType, RetType(ParamTypes...), VarTypes...> final
    : public TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>
{
  using Super = TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>;
  using FLiveness = TObjectLiveness<std::remove_const_t<UserClass>>;

public:
  // MakeWeak runs in the initializer list, so a null object is reported before a weak reference is
  // made from it.
  TBaseUObjectMethodDelegateInstance(UserClass* InUserObject, MethodPtrType InMethod, VarTypes... Vars)
      : Super(std::move(Vars)...), UserObject(MakeWeak(InUserObject)), Method(InMethod)
  {
    check(InMethod != nullptr);
  }

  EDelegateInstanceType GetType() const override { return EDelegateInstanceType::UObjectMethod; }
  const void* GetRawUserObject() const override { return FLiveness::Get(UserObject); }
  bool HasSameObject(const void* InUserObject) const override
  {
    const void* Live = FLiveness::Get(UserObject);
    // The null test matters: without it, a binding whose object is gone would match a query for a
    // null object.
    return Live != nullptr && Live == InUserObject;
  }
  bool IsSafeToExecute() const override { return FLiveness::Get(UserObject) != nullptr; }

  TUniquePtr<IBaseDelegateInstance<RetType(ParamTypes...)>> CreateCopy() const override
  {
    return TUniquePtr<IBaseDelegateInstance<RetType(ParamTypes...)>>(new TBaseUObjectMethodDelegateInstance(*this));
  }

  RetType Execute(ParamTypes... Params) const override
  {
    // Unlike the shared-pointer kind, this holds only a plain pointer during the call. A member
    // that may bring about the end of its own object cannot count on the binding to delay it.
    UserClass* Object = FLiveness::Get(UserObject);
    // A call through a dead object would run on freed memory: stop with a clear report instead.
    checkf(Object != nullptr, "delegate executed after its object was destroyed");
    return this->Invoke(Method, Object, std::forward<ParamTypes>(Params)...);
  }

  bool ExecuteIfSafe(ParamTypes... Params) const override
  {
    // Looked up once, with the same pointer tested and then called, rather than asking
    // IsSafeToExecute first and looking it up again.
    UserClass* Object = FLiveness::Get(UserObject);
    if (!Object)
    {
      return false;
    }
    (void)this->Invoke(Method, Object, std::forward<ParamTypes>(Params)...);
    return true;
  }

private:
  // Liveness is tracked for the non-const class, so const is cast away to make the reference. It
  // returns when the looked-up pointer is stored as a UserClass pointer, so a const binding still
  // calls through a const object.
  static typename FLiveness::FWeakReference MakeWeak(UserClass* InUserObject)
  {
    check(InUserObject != nullptr);
    return FLiveness::MakeWeak(const_cast<std::remove_const_t<UserClass>*>(InUserObject));
  }

  typename FLiveness::FWeakReference UserObject;
  MethodPtrType Method;
};

template <typename FuncType, typename... VarTypes>
class TBaseStaticDelegateInstance;

/** A free or static function. */
template <typename RetType, typename... ParamTypes, typename... VarTypes>
class TBaseStaticDelegateInstance<RetType(ParamTypes...), VarTypes...> final
    : public TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>
{
  using Super = TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>;

public:
  using FFuncPtr = RetType (*)(ParamTypes..., VarTypes...);

  // The function's type must list the call parameters first and the payload types after them, the
  // order in which Invoke passes them.
  explicit TBaseStaticDelegateInstance(FFuncPtr InFunc, VarTypes... Vars) : Super(std::move(Vars)...), Func(InFunc)
  {
    check(InFunc != nullptr);
  }

  EDelegateInstanceType GetType() const override { return EDelegateInstanceType::Raw; }
  const void* GetRawUserObject() const override { return nullptr; }
  // False even for a null query, so asking for bindings of a null object does not pick up
  // functions that have none.
  bool HasSameObject(const void*) const override { return false; }
  // There is no object whose end could invalidate the target, and the constructor has checked that
  // the function is not null.
  bool IsSafeToExecute() const override { return true; }

  TUniquePtr<IBaseDelegateInstance<RetType(ParamTypes...)>> CreateCopy() const override
  {
    return TUniquePtr<IBaseDelegateInstance<RetType(ParamTypes...)>>(new TBaseStaticDelegateInstance(*this));
  }

  RetType Execute(ParamTypes... Params) const override { return this->Invoke(Func, std::forward<ParamTypes>(Params)...); }

  bool ExecuteIfSafe(ParamTypes... Params) const override
  {
    (void)this->Invoke(Func, std::forward<ParamTypes>(Params)...);
    return true;
  }

private:
  FFuncPtr Func;
};

template <typename FuncType, typename FunctorType, typename... VarTypes>
class TBaseFunctorDelegateInstance;

/** A functor (usually a lambda), stored by value. */
template <typename RetType, typename... ParamTypes, typename FunctorType, typename... VarTypes>
class TBaseFunctorDelegateInstance<RetType(ParamTypes...), FunctorType, VarTypes...> final
    : public TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>
{
  using Super = TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>;

public:
  // Has its own template parameter so that the argument is a forwarding reference: a temporary
  // lambda is moved into Functor, a named one is copied.
  template <typename InFunctorType>
  explicit TBaseFunctorDelegateInstance(InFunctorType&& InFunctor, VarTypes... Vars)
      : Super(std::move(Vars)...), Functor(std::forward<InFunctorType>(InFunctor))
  {
  }

  EDelegateInstanceType GetType() const override { return EDelegateInstanceType::Functor; }
  const void* GetRawUserObject() const override { return nullptr; }
  bool HasSameObject(const void*) const override { return false; }
  // Speaks only for the functor itself, which lives inside the binding. Objects it captures by
  // pointer or reference are not watched and must outlive it.
  bool IsSafeToExecute() const override { return true; }

  TUniquePtr<IBaseDelegateInstance<RetType(ParamTypes...)>> CreateCopy() const override
  {
    // Copies the functor with its current state, so it must be copyable. A lambda that has counted
    // to 3 starts at 3 in the copy, and the two then count separately.
    return TUniquePtr<IBaseDelegateInstance<RetType(ParamTypes...)>>(new TBaseFunctorDelegateInstance(*this));
  }

  // Functor is passed as an lvalue, so a call does not move it away, and changes to its own state
  // carry over to the next call.
  RetType Execute(ParamTypes... Params) const override { return this->Invoke(Functor, std::forward<ParamTypes>(Params)...); }

  bool ExecuteIfSafe(ParamTypes... Params) const override
  {
    (void)this->Invoke(Functor, std::forward<ParamTypes>(Params)...);
    return true;
  }

private:
  // Mutable so that a lambda with mutable state can be bound.
  mutable FunctorType Functor;
};

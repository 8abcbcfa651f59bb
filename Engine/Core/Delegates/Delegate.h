// Single-cast delegates: TBaseDelegate<Ret, Params...> owns at most one binding (a static function,
// a functor, or a member of a shared, raw or UObject object, with an optional payload appended after
// the call's own arguments). Declare delegate types with the DECLARE_DELEGATE family.
#pragma once

#include "Delegates/DelegateInstance.h"
#include "Delegates/DelegateInstancesImpl.h"
#include "Delegates/DelegateMacros.h"
#include "Misc/AssertionMacros.h"
#include "Templates/SharedPointer.h"
#include "Templates/UniquePtr.h"

#include <functional>
#include <type_traits>
#include <utility>

template <typename RetType, typename... ParamTypes>
class TBaseDelegate
{
  using IInstance = IBaseDelegateInstance<RetType(ParamTypes...)>;

public:
  // The exact types a bound function or member must have; payload types follow the parameters.
  template <typename... VarTypes>
  using TFuncPtr = RetType (*)(ParamTypes..., VarTypes...);
  template <class UserClass, typename... VarTypes>
  using TMethodPtr = typename TMemFunPtrType<false, UserClass, RetType(ParamTypes..., VarTypes...)>::Type;
  template <class UserClass, typename... VarTypes>
  using TConstMethodPtr = typename TMemFunPtrType<true, UserClass, RetType(ParamTypes..., VarTypes...)>::Type;

  TBaseDelegate() = default;
  TBaseDelegate(const TBaseDelegate& Other) : Instance(Other.Instance ? Other.Instance->CreateCopy() : nullptr) {}
  TBaseDelegate(TBaseDelegate&& Other) = default;

  TBaseDelegate& operator=(const TBaseDelegate& Other)
  {
    if (this != &Other)
    {
      Instance = Other.Instance ? Other.Instance->CreateCopy() : nullptr;
    }
    return *this;
  }
  TBaseDelegate& operator=(TBaseDelegate&& Other) = default;

  // Factories. Each makes a new binding with a new handle; the payload is stored by value.

  template <typename... VarTypes>
  [[nodiscard]] static TBaseDelegate CreateStatic(std::type_identity_t<TFuncPtr<VarTypes...>> InFunc, VarTypes... Vars)
  {
    using FInstance = TBaseStaticDelegateInstance<RetType(ParamTypes...), VarTypes...>;
    return TBaseDelegate(new FInstance(InFunc, std::move(Vars)...));
  }

  template <typename FunctorType, typename... VarTypes>
    requires std::is_invocable_r_v<RetType, std::decay_t<FunctorType>&, ParamTypes..., const VarTypes&...>
  [[nodiscard]] static TBaseDelegate CreateLambda(FunctorType&& InFunctor, VarTypes... Vars)
  {
    using FInstance = TBaseFunctorDelegateInstance<RetType(ParamTypes...), std::decay_t<FunctorType>, VarTypes...>;
    return TBaseDelegate(new FInstance(std::forward<FunctorType>(InFunctor), std::move(Vars)...));
  }

  /** A member of an object the caller keeps alive; nothing watches its lifetime. */
  template <class UserClass, typename... VarTypes>
    requires(!std::is_const_v<UserClass>)
  [[nodiscard]] static TBaseDelegate CreateRaw(UserClass* InUserObject, std::type_identity_t<TMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    using FInstance = TBaseRawMethodDelegateInstance<UserClass, TMethodPtr<UserClass, VarTypes...>, RetType(ParamTypes...), VarTypes...>;
    return TBaseDelegate(new FInstance(InUserObject, InFunc, std::move(Vars)...));
  }
  template <class UserClass, typename... VarTypes>
  [[nodiscard]] static TBaseDelegate CreateRaw(UserClass* InUserObject, std::type_identity_t<TConstMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    using FInstance = TBaseRawMethodDelegateInstance<const UserClass, TConstMethodPtr<UserClass, VarTypes...>, RetType(ParamTypes...), VarTypes...>;
    return TBaseDelegate(new FInstance(InUserObject, InFunc, std::move(Vars)...));
  }

  /** A member of a shared object, held weakly: the binding never keeps the object alive. */
  template <class UserClass, typename... VarTypes>
    requires(!std::is_const_v<UserClass>)
  [[nodiscard]] static TBaseDelegate CreateSP(const TSharedRef<UserClass>& InUserObject, std::type_identity_t<TMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    using FInstance = TBaseSPMethodDelegateInstance<UserClass, TMethodPtr<UserClass, VarTypes...>, RetType(ParamTypes...), VarTypes...>;
    return TBaseDelegate(new FInstance(InUserObject, InFunc, std::move(Vars)...));
  }
  template <class UserClass, typename... VarTypes>
  [[nodiscard]] static TBaseDelegate CreateSP(const TSharedRef<UserClass>& InUserObject, std::type_identity_t<TConstMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    using FInstance = TBaseSPMethodDelegateInstance<const UserClass, TConstMethodPtr<UserClass, VarTypes...>, RetType(ParamTypes...), VarTypes...>;
    return TBaseDelegate(new FInstance(InUserObject, InFunc, std::move(Vars)...));
  }

  /** The same from a pointer to an object deriving from TSharedFromThis (typically this); fatal
   *  when no shared reference owns the object yet. */
  template <class UserClass, typename... VarTypes>
    requires(!std::is_const_v<UserClass>)
  [[nodiscard]] static TBaseDelegate CreateSP(UserClass* InUserObject, std::type_identity_t<TMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    return CreateSP<UserClass, VarTypes...>(StaticCastSharedRef<UserClass>(InUserObject->AsShared()), InFunc, std::move(Vars)...);
  }
  template <class UserClass, typename... VarTypes>
  [[nodiscard]] static TBaseDelegate CreateSP(UserClass* InUserObject, std::type_identity_t<TConstMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    const TSharedRef<const UserClass> Shared = StaticCastSharedRef<const UserClass>(InUserObject->AsShared());
    return CreateSP<const UserClass, VarTypes...>(Shared, InFunc, std::move(Vars)...);
  }

  /** A member of an object-system object, held weakly (see TObjectLiveness). */
  template <class UserClass, typename... VarTypes>
    requires(!std::is_const_v<UserClass>)
  [[nodiscard]] static TBaseDelegate CreateUObject(UserClass* InUserObject, std::type_identity_t<TMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    using FInstance = TBaseUObjectMethodDelegateInstance<UserClass, TMethodPtr<UserClass, VarTypes...>, RetType(ParamTypes...), VarTypes...>;
    return TBaseDelegate(new FInstance(InUserObject, InFunc, std::move(Vars)...));
  }
  template <class UserClass, typename... VarTypes>
  [[nodiscard]] static TBaseDelegate CreateUObject(UserClass* InUserObject, std::type_identity_t<TConstMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    using FInstance = TBaseUObjectMethodDelegateInstance<const UserClass, TConstMethodPtr<UserClass, VarTypes...>, RetType(ParamTypes...), VarTypes...>;
    return TBaseDelegate(new FInstance(InUserObject, InFunc, std::move(Vars)...));
  }

  // Binders: the same bindings, replacing this delegate's current one.

  template <typename... VarTypes>
  void BindStatic(std::type_identity_t<TFuncPtr<VarTypes...>> InFunc, VarTypes... Vars)
  {
    *this = CreateStatic<VarTypes...>(InFunc, std::move(Vars)...);
  }

  template <typename FunctorType, typename... VarTypes>
  void BindLambda(FunctorType&& InFunctor, VarTypes... Vars)
  {
    *this = CreateLambda(std::forward<FunctorType>(InFunctor), std::move(Vars)...);
  }

  template <class UserClass, typename... VarTypes>
    requires(!std::is_const_v<UserClass>)
  void BindRaw(UserClass* InUserObject, std::type_identity_t<TMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    *this = CreateRaw<UserClass, VarTypes...>(InUserObject, InFunc, std::move(Vars)...);
  }
  template <class UserClass, typename... VarTypes>
  void BindRaw(UserClass* InUserObject, std::type_identity_t<TConstMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    *this = CreateRaw<UserClass, VarTypes...>(InUserObject, InFunc, std::move(Vars)...);
  }

  template <class UserClass, typename... VarTypes>
    requires(!std::is_const_v<UserClass>)
  void BindSP(const TSharedRef<UserClass>& InUserObject, std::type_identity_t<TMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    *this = CreateSP<UserClass, VarTypes...>(InUserObject, InFunc, std::move(Vars)...);
  }
  template <class UserClass, typename... VarTypes>
  void BindSP(const TSharedRef<UserClass>& InUserObject, std::type_identity_t<TConstMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    *this = CreateSP<UserClass, VarTypes...>(InUserObject, InFunc, std::move(Vars)...);
  }
  template <class UserClass, typename... VarTypes>
    requires(!std::is_const_v<UserClass>)
  void BindSP(UserClass* InUserObject, std::type_identity_t<TMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    *this = CreateSP<UserClass, VarTypes...>(InUserObject, InFunc, std::move(Vars)...);
  }
  template <class UserClass, typename... VarTypes>
  void BindSP(UserClass* InUserObject, std::type_identity_t<TConstMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    *this = CreateSP<UserClass, VarTypes...>(InUserObject, InFunc, std::move(Vars)...);
  }

  template <class UserClass, typename... VarTypes>
    requires(!std::is_const_v<UserClass>)
  void BindUObject(UserClass* InUserObject, std::type_identity_t<TMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    *this = CreateUObject<UserClass, VarTypes...>(InUserObject, InFunc, std::move(Vars)...);
  }
  template <class UserClass, typename... VarTypes>
  void BindUObject(UserClass* InUserObject, std::type_identity_t<TConstMethodPtr<UserClass, VarTypes...>> InFunc, VarTypes... Vars)
  {
    *this = CreateUObject<UserClass, VarTypes...>(InUserObject, InFunc, std::move(Vars)...);
  }

  /** True when bound to a target that can still be called (a bound object that is gone is not). */
  bool IsBound() const { return Instance && Instance->IsSafeToExecute(); }

  /** True when bound to a member of this live object. */
  bool IsBoundToObject(const void* InUserObject) const { return Instance && Instance->HasSameObject(InUserObject); }

  void Unbind() { Instance.Reset(); }

  /** The handle of the current binding; an invalid handle when unbound. */
  FDelegateHandle GetHandle() const { return Instance ? Instance->GetHandle() : FDelegateHandle(); }

  /** Calls the binding; fatal when nothing is bound or the bound object is gone. */
  RetType Execute(ParamTypes... Params) const
  {
    checkf(Instance, "Execute on a delegate that is not bound");
    return Instance->Execute(std::forward<ParamTypes>(Params)...);
  }

  /** Calls the binding when there is one whose object still lives; says whether it did. */
  bool ExecuteIfBound(ParamTypes... Params) const
    requires std::is_void_v<RetType>
  {
    return Instance && Instance->ExecuteIfSafe(std::forward<ParamTypes>(Params)...);
  }

private:
  explicit TBaseDelegate(IInstance* InInstance) : Instance(InInstance) {}

  TUniquePtr<IInstance> Instance;
};

DECLARE_DELEGATE(FSimpleDelegate);

// TAttribute<T>: a value a widget reads, either set directly or produced by a bound getter each
// time it is read (the getter's last result is kept for when its object is gone).
#pragma once

#include "Delegates/Delegate.h"
#include "Templates/SharedPointer.h"

#include <type_traits>
#include <utility>

template <typename ObjectType>
class TAttribute
{
public:
  DECLARE_DELEGATE_RetVal(ObjectType, FGetter);

  /** Not set: Get gives a default-constructed value. */
  TAttribute() : Value(), bIsSet(false) {}

  /** Implicitly from a value. */
  template <typename OtherType>
    requires(std::is_constructible_v<ObjectType, const OtherType&> && !std::is_same_v<OtherType, TAttribute> &&
             !std::is_same_v<OtherType, FGetter>)
  TAttribute(const OtherType& InInitialValue) : Value(InInitialValue), bIsSet(true)
  {
  }

  TAttribute(ObjectType&& InInitialValue) : Value(std::move(InInitialValue)), bIsSet(true) {}

  /** An attribute bound to the getter. */
  [[nodiscard]] static TAttribute Create(const FGetter& InGetter) { return TAttribute(InGetter, true); }
  [[nodiscard]] static TAttribute Create(FGetter&& InGetter) { return TAttribute(std::move(InGetter), true); }

  /** An attribute bound to a getter member of a shared object (given by reference or as a pointer
   *  to an object deriving from TSharedFromThis), with payload values passed after the call. */
  template <class SourceType, typename... VarTypes>
  [[nodiscard]] static TAttribute Create(const TSharedRef<SourceType>& InUserObject,
                                         std::type_identity_t<typename FGetter::template TConstMethodPtr<SourceType, VarTypes...>> InMethod,
                                         VarTypes... Vars)
  {
    return Create(FGetter::template CreateSP<SourceType, VarTypes...>(InUserObject, InMethod, std::move(Vars)...));
  }
  template <class SourceType, typename... VarTypes>
    requires(!std::is_const_v<SourceType>)
  [[nodiscard]] static TAttribute Create(const TSharedRef<SourceType>& InUserObject,
                                         std::type_identity_t<typename FGetter::template TMethodPtr<SourceType, VarTypes...>> InMethod,
                                         VarTypes... Vars)
  {
    return Create(FGetter::template CreateSP<SourceType, VarTypes...>(InUserObject, InMethod, std::move(Vars)...));
  }
  template <class SourceType, typename... VarTypes>
  [[nodiscard]] static TAttribute Create(SourceType* InUserObject,
                                         std::type_identity_t<typename FGetter::template TConstMethodPtr<SourceType, VarTypes...>> InMethod,
                                         VarTypes... Vars)
  {
    return Create(FGetter::template CreateSP<SourceType, VarTypes...>(InUserObject, InMethod, std::move(Vars)...));
  }
  template <class SourceType, typename... VarTypes>
    requires(!std::is_const_v<SourceType>)
  [[nodiscard]] static TAttribute Create(SourceType* InUserObject,
                                         std::type_identity_t<typename FGetter::template TMethodPtr<SourceType, VarTypes...>> InMethod,
                                         VarTypes... Vars)
  {
    return Create(FGetter::template CreateSP<SourceType, VarTypes...>(InUserObject, InMethod, std::move(Vars)...));
  }

  /** Sets the value and drops the getter. */
  template <typename OtherType>
  void Set(const OtherType& InNewValue)
  {
    Getter.Unbind();
    Value = InNewValue;
    bIsSet = true;
  }

  /** From now on the value comes from the getter. */
  void Bind(const FGetter& InGetter)
  {
    bIsSet = true;
    Getter = InGetter;
  }
  void Bind(FGetter&& InGetter)
  {
    bIsSet = true;
    Getter = std::move(InGetter);
  }

  /** The getter's result when a live getter is bound, else the value last set or produced. */
  const ObjectType& Get() const
  {
    if (Getter.IsBound())
    {
      Value = Getter.Execute();
    }
    return Value;
  }

  /** As Get, or DefaultValue while the attribute was never set nor bound. */
  ObjectType Get(const ObjectType& DefaultValue) const { return bIsSet ? Get() : DefaultValue; }

  /** True once a value was set or a getter bound. */
  bool IsSet() const { return bIsSet; }
  /** True while the getter is bound to a target that can be called. */
  bool IsBound() const { return Getter.IsBound(); }
  const FGetter& GetBinding() const { return Getter; }

private:
  TAttribute(const FGetter& InGetter, bool bExplicitConstructor) : Value(), bIsSet(bExplicitConstructor), Getter(InGetter) {}
  TAttribute(FGetter&& InGetter, bool bExplicitConstructor)
      : Value(), bIsSet(bExplicitConstructor), Getter(std::move(InGetter))
  {
  }

  mutable ObjectType Value;
  bool bIsSet;
  FGetter Getter;
};

// UObject: the base of every reflected object. It finds functions by name up its class chain and
// calls them with a parameter block whose layout is checked against the function first; it makes
// default subobjects while it is being constructed. Lifetime: no collector runs; the owner of an
// object destroys it (DestroyObject), and weak object pointers and UObject delegates then see null.
#pragma once

#include "Delegates/ObjectLiveness.h"
#include "UObject/ObjectMacros.h"
#include "UObject/ParmsLayout.h"
#include "UObject/UObjectBase.h"
#include "UObject/WeakObjectPtr.h"

#include <cstddef>
#include <type_traits>

class FObjectInitializer;
class UFunction;
class UWorld;

class UObject : public UObjectBaseUtility
{
  GENERATED_BODY(UObject, UObject)

public:
  UObject();
  explicit UObject(const FObjectInitializer& ObjectInitializer);
  explicit UObject(EStaticConstructor) : UObjectBaseUtility(EC_StaticConstructor) {}

  /** The world the object lives in: its outer's world; none for class default objects and for
   *  objects outside any world. The world overrides it. */
  virtual UWorld* GetWorld() const;

  /** The function of that name on the object's class or one of its super classes (native or
   *  script), or null. */
  UFunction* FindFunction(FName InName) const;

  /** Calls a function that takes no parameters. */
  void ProcessEvent(UFunction* Function, std::nullptr_t);

  /** Calls Function with the caller's parameter block. The block's size and the type and offset of
   *  each member must match the function's parameters; otherwise nothing is called and the
   *  mismatch is logged, so a call never reads past the block it was given. */
  template <class ParmsType>
  void ProcessEvent(UFunction* Function, ParmsType* Parms)
  {
    static_assert(!std::is_void_v<ParmsType>,
                  "ProcessEvent needs a typed parameter block (a struct, scalar or array) so that its layout can be checked");
    if (!Parms)
    {
      ProcessEvent(Function, nullptr);
      return;
    }
    ProcessEventChecked(Function, const_cast<std::remove_const_t<ParmsType>*>(Parms), FParmsLayout::Of(*Parms));
  }

  /** Makes a default subobject of this object; only while this object is being constructed. */
  template <class TReturnType>
  TReturnType* CreateDefaultSubobject(FName SubobjectName, bool bTransient = false)
  {
    return static_cast<TReturnType*>(CreateDefaultSubobjectImpl(TReturnType::StaticClass(), SubobjectName, bTransient));
  }

private:
  void ProcessEventChecked(UFunction* Function, void* Parms, const FParmsLayout& Layout);
  UObject* CreateDefaultSubobjectImpl(UClass* ReturnClass, FName SubobjectName, bool bTransient);
};

/** True when the object exists and is not pending kill. */
inline bool IsValid(const UObject* Test)
{
  return Test != nullptr && !Test->IsPendingKill();
}

/** UObject-method delegates hold their object through a weak object pointer: a destroyed object,
 *  or one pending kill, is gone for them. */
template <class ObjectType>
struct TObjectLiveness<ObjectType, std::enable_if_t<std::is_base_of_v<UObject, ObjectType>>>
{
  using FWeakReference = FWeakObjectPtr;

  static FWeakReference MakeWeak(ObjectType* Object) { return FWeakObjectPtr(Object); }
  static ObjectType* Get(const FWeakReference& Weak) { return static_cast<ObjectType*>(Weak.Get()); }
};

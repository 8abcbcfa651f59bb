// The identity every object of the object system carries: its class, name, outer, flags and
// its slot in the object table (which weak object pointers name). UObjectBaseUtility adds the
// queries built on it. Objects are made only by NewObject (and the class system itself).
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"

class UClass;
class UObject;
class UPackage;

/** Tag of the constructor that builds the class objects of compiled-in classes before the object
 *  system runs: such an object is registered later, when its class is constructed. */
enum EStaticConstructor
{
  EC_StaticConstructor
};

class UObjectBase
{
public:
  /** What GENERATED_BODY finds as the nearest reflected base of UObject: none, UObject is the root. */
  using ThisClass = UObjectBase;

  UObjectBase(const UObjectBase&) = delete;
  UObjectBase& operator=(const UObjectBase&) = delete;

  UClass* GetClass() const { return ClassPrivate; }
  UObject* GetOuter() const { return OuterPrivate; }
  FName GetFName() const { return NamePrivate; }
  EObjectFlags GetFlags() const { return ObjectFlags; }
  /** The object's slot in the object table; INDEX_NONE while it is not registered. */
  int32 GetUniqueID() const { return InternalIndex; }

protected:
  /** Takes its identity from the construction NewObject is running for this address. */
  UObjectBase();
  explicit UObjectBase(EStaticConstructor);
  virtual ~UObjectBase();

private:
  friend struct FUObjectInternals;

  EObjectFlags ObjectFlags = RF_NoFlags;
  int32 InternalIndex = INDEX_NONE;
  UClass* ClassPrivate = nullptr;
  FName NamePrivate;
  UObject* OuterPrivate = nullptr;
};

class UObjectBaseUtility : public UObjectBase
{
public:
  void SetFlags(EObjectFlags NewFlags);
  void ClearFlags(EObjectFlags FlagsToClear);
  bool HasAnyFlags(EObjectFlags FlagsToCheck) const { return (GetFlags() & FlagsToCheck) != 0; }
  bool HasAllFlags(EObjectFlags FlagsToCheck) const { return (GetFlags() & FlagsToCheck) == FlagsToCheck; }

  /** Marks the object as going away: IsValid, weak object pointers and UObject delegates treat it
   *  as gone from now on, although its owner has not destroyed it yet. */
  void MarkPendingKill() { SetFlags(RF_PendingKill); }
  bool IsPendingKill() const { return HasAnyFlags(RF_PendingKill); }
  /** A class default object or an archetype. */
  bool IsTemplate() const { return HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject); }

  FString GetName() const { return GetFName().ToString(); }
  /** The names from the outermost object down to this one: "/Script/VR.VRGameMode",
   *  "/Game/Maps/Level.Level:PersistentLevel.Actor_1" (':' after the first object inside a package's
   *  top-level object). Stops below StopOuter when it is given. */
  FString GetPathName(const UObject* StopOuter = nullptr) const;
  /** The class name, a space and the path name. */
  FString GetFullName() const;
  /** The package at the top of the outer chain (the object itself for a package). */
  UPackage* GetOutermost() const;

  bool IsA(const UClass* SomeBase) const;
  template <class T>
  bool IsA() const
  {
    return IsA(T::StaticClass());
  }

  /** The nearest outer that is a Target (or derives from it); null when there is none. */
  UObject* GetTypedOuter(const UClass* Target) const;
  template <class T>
  T* GetTypedOuter() const
  {
    return static_cast<T*>(GetTypedOuter(T::StaticClass()));
  }

protected:
  UObjectBaseUtility() = default;
  explicit UObjectBaseUtility(EStaticConstructor) : UObjectBase(EC_StaticConstructor) {}

private:
  void AppendPathName(const UObject* StopOuter, FString& Result) const;
};

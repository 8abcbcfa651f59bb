// Making, finding, loading and destroying objects, and starting the object system.
//
// Start: UObjectInitialize constructs every class and struct queued at static initialisation
// (each once) and then their class default objects, before any game object exists. NewObject and
// the finders start it themselves when nothing has yet.
//
// Paths: "/Script/VR.VRGameMode" names a compiled-in class; "/Game/A/B.B" an asset object that
// the content registry loads from Content/A/B.json (or an image) on first need; "/Game/A/B" is
// short for "/Game/A/B.B". A "ClassName'...'" wrapper around a path is accepted and ignored.
#pragma once

#include "Containers/Array.h"
#include "Logging/LogMacros.h"
#include "Misc/AssertionMacros.h"
#include "UObject/Class.h"
#include "UObject/NameTypes.h"

class UPackage;
class UPackageMap;

DECLARE_LOG_CATEGORY_EXTERN(LogUObjectGlobals, Log, All);

enum ELoadFlags : uint32
{
  LOAD_None = 0x00000000,
};

/** What a constructor receives: the object being constructed, its class, outer, name and flags.
 *  It also makes the object's default subobjects. */
class FObjectInitializer
{
public:
  UObject* GetObj() const { return Obj; }
  UClass* GetClass() const { return Class; }

  /** A default subobject of Outer (the object being constructed or one of its subobjects). */
  template <class TReturnType>
  TReturnType* CreateDefaultSubobject(UObject* Outer, FName SubobjectName, bool bTransient = false) const
  {
    return static_cast<TReturnType*>(CreateDefaultSubobject(Outer, SubobjectName, TReturnType::StaticClass(), bTransient));
  }
  UObject* CreateDefaultSubobject(UObject* Outer, FName SubobjectName, UClass* ReturnType, bool bTransient) const;

  /** The initializer of the object under construction; fatal outside a constructor. */
  static FObjectInitializer& Get();

private:
  friend struct FUObjectInternals;
  friend UObject* StaticConstructObject_Internal(UClass*, UObject*, FName, EObjectFlags);
  FObjectInitializer(UObject* InObj, UClass* InClass, UObject* InOuter, FName InName, EObjectFlags InFlags);

  UObject* Obj = nullptr;
  UClass* Class = nullptr;
  UObject* Outer = nullptr;
  FName Name;
  EObjectFlags Flags = RF_NoFlags;
};

/** Constructs every queued compiled-in class and struct and the class default objects. Safe to
 *  call again: only what was queued since is processed. */
void UObjectInitialize();
/** True once UObjectInitialize has started. */
bool IsObjectSystemStarted();

/** Makes an object of Class (which must be T or derive from it) inside Outer, named Name (a
 *  unique "Class_N" name when none is given). */
UObject* StaticConstructObject_Internal(UClass* Class, UObject* InOuter, FName Name, EObjectFlags SetFlags);

template <class T>
T* NewObject(UObject* Outer, UClass* Class, FName Name = NAME_None, EObjectFlags Flags = RF_NoFlags)
{
  checkf(Class != nullptr, "NewObject without a class");
  checkf(Class->IsChildOf(T::StaticClass()), "NewObject: the class is not a child of the requested type");
  return static_cast<T*>(StaticConstructObject_Internal(Class, Outer, Name, Flags));
}

template <class T>
T* NewObject(UObject* Outer, FName Name, EObjectFlags Flags = RF_NoFlags)
{
  return static_cast<T*>(StaticConstructObject_Internal(T::StaticClass(), Outer, Name, Flags));
}

template <class T>
T* NewObject(UObject* Outer = nullptr)
{
  return static_cast<T*>(StaticConstructObject_Internal(T::StaticClass(), Outer, NAME_None, RF_NoFlags));
}

/** A name of the form "Class_N" that no object inside Outer has. */
FName MakeUniqueObjectName(UObject* Outer, const UClass* Class);

/** Destroys Object and every object inside it: all are marked pending kill first, then their
 *  destructors run (outer before inner) and their memory is freed. Weak object pointers to any of
 *  them read null afterwards. Classes (with their fields), class default objects, compiled-in
 *  packages and the transient package live for the process and are refused. Game thread only, as
 *  is all of the object system. */
void DestroyObject(UObject* Object);

/** The objects whose outer is Outer (and, when asked, the objects inside those), in the order
 *  they were made. */
void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& Results, bool bIncludeNestedObjects = true);

/** An existing object by name inside InOuter, or by path when InOuter is null; it must be a
 *  Class (exactly, when ExactClass). Loads nothing. */
UObject* StaticFindObject(UClass* Class, UObject* InOuter, const TCHAR* Name, bool ExactClass = false);

template <class T>
T* FindObject(UObject* Outer, const TCHAR* Name, bool ExactClass = false)
{
  return static_cast<T*>(StaticFindObject(T::StaticClass(), Outer, Name, ExactClass));
}

/** The object by path, loading its package from the content folder on first need; null (and a
 *  warning) when it does not exist or is not a Class. Filename, load flags and sandbox are accepted
 *  for the engine's signature and not used. */
UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename = nullptr,
                          uint32 LoadFlags = LOAD_None, UPackageMap* Sandbox = nullptr,
                          bool bAllowObjectReconciliation = true);

/** The class by path; null (and a warning) when it is missing or not BaseClass or a child of it. */
UClass* StaticLoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename = nullptr,
                        uint32 LoadFlags = LOAD_None, UPackageMap* Sandbox = nullptr);

template <class T>
T* LoadObject(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = LOAD_None,
              UPackageMap* Sandbox = nullptr)
{
  return static_cast<T*>(StaticLoadObject(T::StaticClass(), Outer, Name, Filename, LoadFlags, Sandbox));
}

template <class T>
UClass* LoadClass(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = LOAD_None,
                  UPackageMap* Sandbox = nullptr)
{
  return StaticLoadClass(T::StaticClass(), Outer, Name, Filename, LoadFlags, Sandbox);
}

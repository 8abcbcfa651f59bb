// Private to the module: the object table and the access the object system's own code needs to
// the identity fields of objects and classes.
#pragma once

#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"

#include <vector>

class UPackage;

enum class EClassConstructState : uint8
{
  NotConstructed,
  Constructing,
  Constructed,
};

/** What the construction of a compiled-in class needs, kept on its class object. */
struct FNativeClassInfo
{
  const TCHAR* Name = nullptr;
  const TCHAR* PackageName = nullptr;
  EClassFlags DeclaredFlags = CLASS_None;
  void (*DefineReflection)(FClassReflection&) = nullptr;
  EClassConstructState State = EClassConstructState::NotConstructed;
};

struct FUObjectInternals
{
  /** The initializer of the innermost construction running on this thread, or null. */
  static FObjectInitializer* CurrentInitializer();
  static void PushInitializer(FObjectInitializer* Initializer);
  static void PopInitializer(FObjectInitializer* Initializer);

  /** Puts an object with its identity set into the table (slot, name inside its outer). */
  static void Register(UObject* Object);
  /** Takes it out: its name is free again and weak pointers to it read null. */
  static void Unregister(UObject* Object);
  /** Appends the objects directly inside Outer, oldest first. */
  static void GetInners(const UObject* Outer, std::vector<UObject*>& Out);
  static void SetFlagsRaw(UObjectBase* Object, EObjectFlags Flags);

  /** Registers an object whose identity the class system set up itself (class and struct objects). */
  static void RegisterStaticObject(UObject* Object, UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags);

  /** The object named Name directly inside Outer (null Outer: a top-level object). */
  static UObject* FindObjectFast(const UObject* Outer, FName Name);

  /** Destroys a tree of objects; AllowProtected lets the object system destroy what it made
   *  itself (a content package that failed to load, with its class). */
  static void DestroyObjectTree(UObject* Object, bool bAllowProtected);

  /** The live object in a table slot when its serial number is still Serial, else null. */
  static UObject* GetObjectBySlot(int32 Index, int32 Serial);
  static int32 GetSerialNumber(int32 Index);

  static FNativeClassInfo*& NativeInfo(UClass* Class) { return Class->NativeInfo; }

  // Used by UObjectBase's constructors.
  static void TakeIdentity(UObjectBase* Object);
};

// Finders used inside constructors: an asset object or a (Blueprint) class by path. A failure
// is logged with the constructing class and leaves the finder empty; the constructor goes on.
#pragma once

#include "Templates/SubclassOf.h"
#include "UObject/UObjectGlobals.h"

namespace ConstructorHelpers
{
/** Fatal unless an object is being constructed: the finders belong in constructors. */
void CheckIfIsInConstructor(const TCHAR* ObjectToFind);
/** Removes a "ClassName'...'" wrapper around a path. */
void StripObjectClass(FString& PathName);
/** Logs that the constructing class could not find ObjectToFind. */
void FailedToFind(const TCHAR* ObjectToFind);
/** The class at PathName; "/Game/A/B" stands for the Blueprint class "/Game/A/B.B_C". */
UClass* FindOrLoadClass(FString& PathName, UClass* BaseClass);

template <class T>
struct FObjectFinder
{
  T* Object = nullptr;

  explicit FObjectFinder(const TCHAR* ObjectToFind)
  {
    CheckIfIsInConstructor(ObjectToFind);
    FString PathName(ObjectToFind);
    StripObjectClass(PathName);
    Object = LoadObject<T>(nullptr, *PathName);
    if (!Object)
    {
      FailedToFind(ObjectToFind);
    }
  }

  bool Succeeded() const { return Object != nullptr; }
};

template <class T>
struct FClassFinder
{
  TSubclassOf<T> Class;

  explicit FClassFinder(const TCHAR* ClassToFind)
  {
    CheckIfIsInConstructor(ClassToFind);
    FString PathName(ClassToFind);
    StripObjectClass(PathName);
    Class = FindOrLoadClass(PathName, T::StaticClass());
    if (!Class)
    {
      FailedToFind(ClassToFind);
    }
  }

  bool Succeeded() const { return *Class != nullptr; }
};
}  // namespace ConstructorHelpers

// TSubclassOf<T>: a class that is T or derives from it (null otherwise).
#pragma once

#include "UObject/Class.h"

template <class T>
class TSubclassOf
{
public:
  TSubclassOf() = default;
  /** Keeps Class only when it is T or a child of T. */
  TSubclassOf(UClass* InClass) : Class(InClass && InClass->IsChildOf(T::StaticClass()) ? InClass : nullptr) {}
  template <class U>
    requires std::is_base_of_v<T, U>
  TSubclassOf(const TSubclassOf<U>& Other) : Class(*Other)
  {
  }

  TSubclassOf& operator=(UClass* InClass)
  {
    *this = TSubclassOf(InClass);
    return *this;
  }

  UClass* operator*() const { return Class; }
  UClass* Get() const { return Class; }
  UClass* operator->() const { return Class; }
  operator UClass*() const { return Class; }

  /** The class default object, typed. */
  T* GetDefaultObject() const { return Class ? static_cast<T*>(Class->GetDefaultObject()) : nullptr; }

private:
  UClass* Class = nullptr;
};

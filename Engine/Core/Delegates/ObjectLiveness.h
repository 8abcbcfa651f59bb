// How a UObject-method delegate watches its object without owning it.
// Seam: Core watches classes deriving from FLivenessTracked; the object system specialises
// TObjectLiveness<T, Enable> for its own objects (their weak object pointer, pending kill as gone).
#pragma once

#include "Templates/SharedPointer.h"

#include <type_traits>

/** Marker whose lifetime is the tracked object's: weak pointers to it expire with the object. */
struct FLivenessToken
{
};

/** Base of objects whose death delegates can observe. */
class FLivenessTracked
{
public:
  FLivenessTracked() = default;
  // A copy is another object and gets its own token; observers of the source keep watching it.
  FLivenessTracked(const FLivenessTracked&) {}
  FLivenessTracked& operator=(const FLivenessTracked&) { return *this; }

  TWeakPtr<const FLivenessToken> GetLivenessToken() const { return Token; }

protected:
  ~FLivenessTracked() = default;

private:
  TSharedRef<FLivenessToken> Token = MakeShared<FLivenessToken>();
};

/** Weak reference to an object for UObject-method delegates: Get returns null once it is gone. */
template <class ObjectType, class Enable = void>
struct TObjectLiveness
{
  static_assert(std::is_base_of_v<FLivenessTracked, ObjectType>,
                "a UObject-method delegate needs an object whose death it can observe");

  struct FWeakReference
  {
    ObjectType* Object = nullptr;
    TWeakPtr<const FLivenessToken> Token;
  };

  static FWeakReference MakeWeak(ObjectType* Object) { return FWeakReference{Object, Object->GetLivenessToken()}; }
  static ObjectType* Get(const FWeakReference& Weak) { return Weak.Token.IsValid() ? Weak.Object : nullptr; }
};

// Cast and CastChecked between object classes, tested against the object's class chain.
#pragma once

#include "Misc/AssertionMacros.h"
#include "UObject/Class.h"

#include <type_traits>

/** Src as a To when it is one (or derives from it); null otherwise or when Src is null. */
template <class To, class From>
To* Cast(From* Src)
{
  static_assert(std::is_base_of_v<UObject, std::remove_cv_t<From>>, "Cast works on objects of the object system");
  return Src && Src->IsA(To::StaticClass()) ? static_cast<To*>(Src) : nullptr;
}

template <class To, class From>
const To* Cast(const From* Src)
{
  return Cast<To>(const_cast<From*>(Src));
}

namespace ECastCheckedType
{
enum Type
{
  NullAllowed,
  NullChecked
};
}

/** Src as a To; fatal when it is not one (and, unless NullAllowed, when it is null). */
template <class To, class From>
To* CastChecked(From* Src, ECastCheckedType::Type CheckType = ECastCheckedType::NullChecked)
{
  if (!Src)
  {
    checkf(CheckType == ECastCheckedType::NullAllowed, "CastChecked of a null object");
    return nullptr;
  }
  To* Result = Cast<To>(Src);
  checkf(Result != nullptr, "CastChecked: the object is not of the requested class");
  return Result;
}

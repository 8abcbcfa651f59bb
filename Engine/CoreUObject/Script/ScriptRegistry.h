// Script functions: the functions a Blueprint class asset declares have their bodies in C++
// handlers registered here by name (the class asset names the handler of each function). A handler
// receives the object, the function and the parameter block ProcessEvent checked. Blueprint-style
// property access (read only what Blueprints may read, write only what they may write) is here too.
#pragma once

#include "Logging/LogMacros.h"
#include "UObject/Class.h"
#include "UObject/ParmsLayout.h"

#include <functional>

class UProperty;

DECLARE_LOG_CATEGORY_EXTERN(LogScript, Log, All);

/** One call of a script function. */
struct FScriptCall
{
  UObject* Self = nullptr;
  UFunction* Function = nullptr;
  /** The parameter block, laid out as the function's parameters (null when it has none). */
  void* Parms = nullptr;

  int32 NumParams() const;

  /** The parameter at Index (declaration order), read as T; fatal when the parameter is not a T. */
  template <class T>
  T& GetParam(int32 Index) const
  {
    return *static_cast<T*>(ParamAddress(FindParam(Index), ParmsLayoutDetail::FieldKindOf<T>()));
  }

  /** The parameter of that name, read as T; fatal when there is none or it is not a T. */
  template <class T>
  T& GetParam(FName ParamName) const
  {
    return *static_cast<T*>(ParamAddress(FindParam(ParamName), ParmsLayoutDetail::FieldKindOf<T>()));
  }

private:
  UProperty* FindParam(int32 Index) const;
  UProperty* FindParam(FName ParamName) const;
  void* ParamAddress(UProperty* Param, const FParmsField& As) const;
};

using FScriptFunctionHandler = std::function<void(const FScriptCall&)>;

class FScriptRegistry
{
public:
  static FScriptRegistry& Get();

  /** Registers (or replaces) the handler of that name. */
  void RegisterHandler(FName HandlerName, FScriptFunctionHandler Handler);
  void UnregisterHandler(FName HandlerName);
  bool HasHandler(FName HandlerName) const;

  /** Runs the handler of a script function; a function whose handler is not registered does
   *  nothing and logs a warning. */
  void CallScriptFunction(UObject* Object, UFunction* Function, void* Parms) const;

private:
  TMap<FName, FScriptFunctionHandler> Handlers;
};

/** Reads a property of Object as a Blueprint does: it must be visible to Blueprints and a T.
 *  False (and a warning) otherwise, leaving OutValue alone. */
template <class T>
bool ScriptGetProperty(const UObject* Object, FName PropertyName, T& OutValue);

/** Writes a property of Object as a Blueprint does: it must be visible to Blueprints, not
 *  read-only for them, and a T. False (and a warning) otherwise, changing nothing. */
template <class T>
bool ScriptSetProperty(UObject* Object, FName PropertyName, const T& Value);

namespace ScriptPropertyDetail
{
/** The address of the property's value in Object when a Blueprint may access it that way. */
void* FindAccessibleValue(const UObject* Object, FName PropertyName, const FParmsField& As, bool bForWrite);
}

template <class T>
bool ScriptGetProperty(const UObject* Object, FName PropertyName, T& OutValue)
{
  const void* Address =
      ScriptPropertyDetail::FindAccessibleValue(Object, PropertyName, ParmsLayoutDetail::FieldKindOf<T>(), false);
  if (!Address)
  {
    return false;
  }
  OutValue = *static_cast<const T*>(Address);
  return true;
}

template <class T>
bool ScriptSetProperty(UObject* Object, FName PropertyName, const T& Value)
{
  void* Address =
      ScriptPropertyDetail::FindAccessibleValue(Object, PropertyName, ParmsLayoutDetail::FieldKindOf<T>(), true);
  if (!Address)
  {
    return false;
  }
  *static_cast<T*>(Address) = Value;
  return true;
}

// The kinds of JSON value, and the log category of the JSON module.
#pragma once

#include "Logging/LogMacros.h"

// None is no value at all: GetField<EJson::None> accepts a field of any kind.
enum class EJson
{
  None,
  Null,
  String,
  Number,
  Boolean,
  Array,
  Object,
};

DECLARE_LOG_CATEGORY_EXTERN(LogJson, Log, All);

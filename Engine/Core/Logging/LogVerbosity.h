// ELogVerbosity: how important a log message is; a category drops messages above its verbosity.
#pragma once

#include "HAL/Platform.h"

namespace ELogVerbosity
{
enum Type : uint8
{
  NoLogging = 0,
  // Always logged, then the process aborts.
  Fatal,
  Error,
  Warning,
  Display,
  Log,
  Verbose,
  VeryVerbose,
  All = VeryVerbose,
  NumVerbosity,
  VerbosityMask = 0xf,
};
}

// "Fatal", "Error", ... ("NoLogging" for anything else).
const TCHAR* ToString(ELogVerbosity::Type Verbosity);

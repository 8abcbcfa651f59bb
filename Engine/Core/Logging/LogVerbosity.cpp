/*
 * Maps a verbosity to a constant string by its low four bits, so higher bits don't affect the
 * name; All shares its value with VeryVerbose and prints as that.
 */
#include "Logging/LogVerbosity.h"

const TCHAR* ToString(ELogVerbosity::Type Verbosity)
{
  switch (Verbosity & ELogVerbosity::VerbosityMask)
  {
    case ELogVerbosity::Fatal: return u"Fatal";
    case ELogVerbosity::Error: return u"Error";
    case ELogVerbosity::Warning: return u"Warning";
    case ELogVerbosity::Display: return u"Display";
    case ELogVerbosity::Log: return u"Log";
    case ELogVerbosity::Verbose: return u"Verbose";
    case ELogVerbosity::VeryVerbose: return u"VeryVerbose";
    default: return u"NoLogging";
  }
}

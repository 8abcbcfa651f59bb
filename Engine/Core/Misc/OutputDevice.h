// FOutputDevice: a receiver of log lines. Register one with GLog->AddOutputDevice to see every
// message that passes its category's verbosity (tests capture the log this way).
#pragma once

#include "HAL/Platform.h"
#include "Logging/LogVerbosity.h"

class FName;

class FOutputDevice
{
public:
  virtual ~FOutputDevice() = default;
  // One message, without a line break; V is valid only during the call. May be called from any
  // thread, one call at a time.
  virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) = 0;
  virtual void Flush() {}
};

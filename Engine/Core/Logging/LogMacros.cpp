/*
 * Passes formatted messages to GLog; only fatal ones carry their file and line into the text.
 */
#include "Logging/LogMacros.h"

#include <cstdlib>

DEFINE_LOG_CATEGORY(LogTemp);

void FMsg::LogMessage(const ANSICHAR* /*File*/, int32 /*Line*/, const FName& Category, ELogVerbosity::Type Verbosity,
                      const FString& Message)
{
  GLog->Serialize(*Message, Verbosity, Category);
}

void FMsg::LogFatal(const ANSICHAR* File, int32 Line, const FName& Category, const FString& Message)
{
  const FString Located = Message + FString::Printf(u" [File:%s] [Line: %d]", File, Line);
  GLog->Serialize(*Located, ELogVerbosity::Fatal, Category);
  // Must come before abort, which ends the process without running destructors.
  GLog->Flush();
  std::abort();
}

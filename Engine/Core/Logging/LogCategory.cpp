/*
 * Keeps a category's runtime verbosity within its compile-time limit, with construction, reset and
 * later changes all passing through SetVerbosity.
 */
#include "Logging/LogCategory.h"

FLogCategoryBase::FLogCategoryBase(const TCHAR* CategoryName, ELogVerbosity::Type InDefaultVerbosity,
                                   ELogVerbosity::Type InCompileTimeVerbosity)
  : Verbosity(ELogVerbosity::NoLogging),
    DefaultVerbosity(InDefaultVerbosity),
    CompileTimeLimit(InCompileTimeVerbosity),
    CategoryFName(CategoryName)
{
  ResetVerbosity();
}

void FLogCategoryBase::SetVerbosity(ELogVerbosity::Type NewVerbosity)
{
  const uint8 Requested = NewVerbosity & ELogVerbosity::VerbosityMask;
  const uint8 Limit = static_cast<uint8>(CompileTimeLimit);
  // Larger values are more detailed, so the smaller one wins: VeryVerbose (7) against a limit of
  // Log (5) stores 5.
  const uint8 Limited = Requested < Limit ? Requested : Limit;
  Verbosity.store(static_cast<ELogVerbosity::Type>(Limited), std::memory_order_relaxed);
}

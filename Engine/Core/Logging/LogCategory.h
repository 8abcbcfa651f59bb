// A log category: its name and the verbosity above which its messages are dropped. The runtime
// verbosity starts at the declared default and can be lowered or raised up to the compile-time
// verbosity; messages above the compile-time verbosity are removed from the build by UE_LOG.
#pragma once

#include "HAL/Platform.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

#include <atomic>

class FLogCategoryBase
{
public:
  FLogCategoryBase(const TCHAR* CategoryName, ELogVerbosity::Type InDefaultVerbosity,
                   ELogVerbosity::Type InCompileTimeVerbosity);

  const FName& GetCategoryName() const { return CategoryFName; }
  ELogVerbosity::Type GetVerbosity() const { return Verbosity.load(std::memory_order_relaxed); }
  ELogVerbosity::Type GetCompileTimeVerbosity() const { return CompileTimeLimit; }
  // Sets the runtime verbosity, limited to the compile-time verbosity.
  void SetVerbosity(ELogVerbosity::Type NewVerbosity);
  // Back to the declared default.
  void ResetVerbosity() { SetVerbosity(DefaultVerbosity); }

  bool IsSuppressed(ELogVerbosity::Type MessageVerbosity) const
  {
    return (MessageVerbosity & ELogVerbosity::VerbosityMask) > GetVerbosity();
  }

private:
  std::atomic<ELogVerbosity::Type> Verbosity;
  ELogVerbosity::Type DefaultVerbosity;
  ELogVerbosity::Type CompileTimeLimit;
  FName CategoryFName;
};

template <ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity>
class FLogCategory : public FLogCategoryBase
{
public:
  static constexpr ELogVerbosity::Type CompileTimeVerbosity = InCompileTimeVerbosity;

  explicit FLogCategory(const TCHAR* CategoryName)
    : FLogCategoryBase(CategoryName, InDefaultVerbosity, InCompileTimeVerbosity)
  {
  }
};

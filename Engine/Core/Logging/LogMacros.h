// Log categories and UE_LOG. A message is formatted with FString::Printf and goes to GLog (stderr
// and the registered output devices) unless its verbosity is above the category's: above the
// compile-time verbosity the statement is compiled out, above the runtime verbosity it is skipped,
// and in both cases its arguments are not evaluated. Fatal is always logged and then aborts the
// process.
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"
#include "Logging/LogCategory.h"
#include "Logging/LogVerbosity.h"
#include "Misc/OutputDeviceRedirector.h"
#include "UObject/NameTypes.h"

#include <type_traits>

struct FMsg
{
  template <typename... ArgTypes>
  static void Logf(const ANSICHAR* File, int32 Line, const FName& Category, ELogVerbosity::Type Verbosity,
                   const TCHAR* Format, ArgTypes... Args)
  {
    LogMessage(File, Line, Category, Verbosity, FString::Printf(Format, Args...));
  }

  template <typename... ArgTypes>
  [[noreturn]] static void LogFatalf(const ANSICHAR* File, int32 Line, const FName& Category, const TCHAR* Format,
                                     ArgTypes... Args)
  {
    LogFatal(File, Line, Category, FString::Printf(Format, Args...));
  }

  static void LogMessage(const ANSICHAR* File, int32 Line, const FName& Category, ELogVerbosity::Type Verbosity,
                         const FString& Message);
  // Logs the message with the file and line, flushes the log and aborts.
  [[noreturn]] static void LogFatal(const ANSICHAR* File, int32 Line, const FName& Category, const FString& Message);
};

// In a header: declares the category object CategoryName, of a type of its own that carries the
// compile-time verbosity.
#define DECLARE_LOG_CATEGORY_EXTERN(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                         \
  extern struct FLogCategory##CategoryName                                                                         \
    : public ::FLogCategory<::ELogVerbosity::DefaultVerbosity, ::ELogVerbosity::CompileTimeVerbosity>              \
  {                                                                                                                \
    FLogCategory##CategoryName() : FLogCategory(TEXT(#CategoryName)) {}                                            \
  } CategoryName

// In one source file: defines the category declared with DECLARE_LOG_CATEGORY_EXTERN.
#define DEFINE_LOG_CATEGORY(CategoryName) FLogCategory##CategoryName CategoryName

// A category private to one source file.
#define DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                          \
  static struct FLogCategory##CategoryName                                                                         \
    : public ::FLogCategory<::ELogVerbosity::DefaultVerbosity, ::ELogVerbosity::CompileTimeVerbosity>              \
  {                                                                                                                \
    FLogCategory##CategoryName() : FLogCategory(TEXT(#CategoryName)) {}                                            \
  } CategoryName

#define UE_LOG(CategoryName, Verbosity, Format, ...)                                                               \
  do                                                                                                               \
  {                                                                                                                \
    if constexpr (::ELogVerbosity::Verbosity == ::ELogVerbosity::Fatal)                                            \
    {                                                                                                              \
      ::FMsg::LogFatalf(__FILE__, __LINE__, (CategoryName).GetCategoryName(), Format, ##__VA_ARGS__);             \
    }                                                                                                              \
    else if constexpr ((::ELogVerbosity::Verbosity & ::ELogVerbosity::VerbosityMask) <=                            \
                       std::remove_reference_t<decltype(CategoryName)>::CompileTimeVerbosity)                      \
    {                                                                                                              \
      if (!(CategoryName).IsSuppressed(::ELogVerbosity::Verbosity))                                                \
      {                                                                                                            \
        ::FMsg::Logf(__FILE__, __LINE__, (CategoryName).GetCategoryName(), ::ELogVerbosity::Verbosity, Format,     \
                     ##__VA_ARGS__);                                                                               \
      }                                                                                                            \
    }                                                                                                              \
  } while (false)

// The engine's general category.
DECLARE_LOG_CATEGORY_EXTERN(LogTemp, Log, All);

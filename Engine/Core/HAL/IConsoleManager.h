// The console: named variables (integer, float or text) and named commands, reached through
// IConsoleManager::Get(). A console line "name value" sets a variable, "name args" runs a
// command; names are compared without case. Each module registers its own variables, the
// engine's at static initialisation through TAutoConsoleVariable.
#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/String.h"
#include "Delegates/Delegate.h"
#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Templates/UniquePtr.h"

#include <mutex>
#include <type_traits>

// A command's handler: the words of the line after the command's name.
DECLARE_DELEGATE_OneParam(FConsoleCommandWithArgsDelegate, const TArray<FString>&);

class IConsoleVariable;
class IConsoleCommand;

class IConsoleObject
{
public:
  explicit IConsoleObject(const TCHAR* InHelp) : Help(InHelp) {}
  virtual ~IConsoleObject() = default;
  IConsoleObject(const IConsoleObject&) = delete;
  IConsoleObject& operator=(const IConsoleObject&) = delete;

  const TCHAR* GetHelp() const { return *Help; }
  virtual IConsoleVariable* AsVariable() { return nullptr; }
  virtual IConsoleCommand* AsCommand() { return nullptr; }

private:
  FString Help;
};

// A variable keeps its value in its own type; reading it as another type converts (text to a
// number as the C library's atoi/atof, a float to an integer toward zero). Safe to read from any
// thread.
class IConsoleVariable : public IConsoleObject
{
public:
  enum class EType : uint8
  {
    Int,
    Float,
    String,
  };

  IConsoleVariable(EType InType, const FString& InDefault, const TCHAR* InHelp);

  IConsoleVariable* AsVariable() override { return this; }

  void Set(const TCHAR* InValue);
  void Set(int32 InValue) { Set(*FString::FromInt(InValue)); }
  void Set(float InValue) { Set(*FString::SanitizeFloat(InValue)); }

  int32 GetInt() const;
  float GetFloat() const;
  FString GetString() const;
  EType GetType() const { return Type; }

private:
  const EType Type;
  mutable std::mutex Mutex;
  int32 IntValue = 0;
  float FloatValue = 0.0f;
  FString StringValue;
};

class IConsoleCommand : public IConsoleObject
{
public:
  IConsoleCommand(const FConsoleCommandWithArgsDelegate& InCommand, const TCHAR* InHelp)
    : IConsoleObject(InHelp), Command(InCommand)
  {
  }

  IConsoleCommand* AsCommand() override { return this; }

  // Runs the handler; false when it is no longer bound.
  bool Execute(const TArray<FString>& Args) const { return Command.ExecuteIfBound(Args); }
  const FConsoleCommandWithArgsDelegate& GetDelegate() const { return Command; }

private:
  FConsoleCommandWithArgsDelegate Command;
};

class IConsoleManager
{
public:
  static IConsoleManager& Get();

  // Registering a name that is taken returns the object already registered under it when it is
  // a variable (its value unchanged), and null otherwise; either way a warning is logged.
  IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue, const TCHAR* Help);
  IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, float DefaultValue, const TCHAR* Help);
  IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue, const TCHAR* Help);
  // A name that is taken gives null and a warning; the handler registered first stays.
  IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help,
                                          const FConsoleCommandWithArgsDelegate& Command);
  // Removes the variable or command; pointers to it become invalid.
  void UnregisterConsoleObject(const TCHAR* Name);

  IConsoleVariable* FindConsoleVariable(const TCHAR* Name) const;

  // Runs one console line: "name value" sets the variable (the rest of the line, trimmed, is the
  // value; a bare name logs its value), "name word word" runs the command with the words. A name
  // that nothing answers is logged as not recognised. Every non-empty line is recorded. True
  // when a variable or a command took the line.
  bool ProcessUserConsoleInput(const TCHAR* Input);

  // The lines given to ProcessUserConsoleInput, oldest first, trimmed.
  TArray<FString> GetExecutedCommands() const;
  void ClearExecutedCommands();

private:
  IConsoleManager();
  IConsoleVariable* AddVariable(const TCHAR* Name, IConsoleVariable::EType Type, const FString& Default,
                                const TCHAR* Help);
  IConsoleObject* FindObject(const FString& Name) const;

  mutable std::recursive_mutex Mutex;
  TMap<FString, TUniquePtr<IConsoleObject>> Objects;
  TArray<FString> ExecutedCommands;
};

/** A console variable that the module owning it registers at static initialisation (a static of
 *  the module); it lives for the whole process. T is int32, float or FString. */
template <class T>
class TAutoConsoleVariable
{
public:
  TAutoConsoleVariable(const TCHAR* Name, const T& DefaultValue, const TCHAR* Help)
    : Variable(IConsoleManager::Get().RegisterConsoleVariable(Name, DefaultValue, Help))
  {
    checkf(Variable != nullptr, "A console command already has the name of this variable");
  }

  IConsoleVariable* operator->() const { return Variable; }
  IConsoleVariable& AsVariable() const { return *Variable; }

  T GetValueOnGameThread() const
  {
    if constexpr (std::is_same_v<T, int32>)
    {
      return Variable->GetInt();
    }
    else if constexpr (std::is_same_v<T, float>)
    {
      return Variable->GetFloat();
    }
    else
    {
      static_assert(std::is_same_v<T, FString>, "a console variable holds an int32, a float or an FString");
      return Variable->GetString();
    }
  }

private:
  IConsoleVariable* const Variable;
};

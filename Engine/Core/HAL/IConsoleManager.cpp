/*
 * Keeps named console variables and commands and runs typed lines against them. Registration
 * stores each object in a map that owns it, so the raw pointers handed out are valid only until
 * the name is unregistered. ProcessUserConsoleInput splits a line into a name and the rest, then
 * prints or sets a variable or executes a command. The manager's recursive mutex guards the map
 * and the history, while each variable guards its own value with a second mutex, taken after the
 * manager's when both are held.
 */
#include "HAL/IConsoleManager.h"

#include "Logging/LogMacros.h"
#include "Math/NumericLimits.h"
#include "Misc/CString.h"

#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogConsoleResponse, Log, All);

namespace
{
int32 FloatToInt(float Value)
{
  // NaN and values beyond int32 would be undefined to convert; they give 0 and the range's ends.
  if (std::isnan(Value))
  {
    return 0;
  }
  // As a float 2147483647 rounds up to 2147483648, so this catches every value too large for
  // int32. The next lower float, 2147483520, still fits.
  if (Value >= 2147483647.0f)
  {
    return MAX_int32;
  }
  if (Value <= -2147483648.0f)
  {
    return MIN_int32;
  }
  // The fraction is dropped towards zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<int32>(Value);
}

// The name is the text up to the first white space; the rest, trimmed, is the argument text.
void SplitLine(const FString& Line, FString& Name, FString& Rest)
{
  // "Name 1 2" gives "Name" and "1 2"; a line without white space gives an empty Rest.
  int32 End = 0;
  while (End < Line.Len() && !FChar::IsWhitespace(Line[End]))
  {
    ++End;
  }
  Name = Line.Left(End);
  Rest = Line.RightChop(End).TrimStartAndEnd();
}
}  // namespace

IConsoleVariable::IConsoleVariable(EType InType, const FString& InDefault, const TCHAR* InHelp)
  : IConsoleObject(InHelp), Type(InType)
{
  // The default goes through the same text parsing as later values, so both follow the same
  // conversion rules.
  Set(*InDefault);
}

// Converts the text once and stores it in the field for Type; the other value fields stay unused.
// The getters convert from that field when asked for another type. Null counts as empty text.
void IConsoleVariable::Set(const TCHAR* InValue)
{
  const TCHAR* Value = InValue ? InValue : TEXT("");
  std::lock_guard<std::mutex> Lock(Mutex);
  switch (Type)
  {
    case EType::Int: IntValue = FCString::Atoi(Value); break;
    case EType::Float: FloatValue = FCString::Atof(Value); break;
    case EType::String: StringValue = Value; break;
  }
}

int32 IConsoleVariable::GetInt() const
{
  std::lock_guard<std::mutex> Lock(Mutex);
  switch (Type)
  {
    case EType::Int: return IntValue;
    case EType::Float: return FloatToInt(FloatValue);
    case EType::String: return FCString::Atoi(*StringValue);
  }
  return 0;
}

float IConsoleVariable::GetFloat() const
{
  std::lock_guard<std::mutex> Lock(Mutex);
  switch (Type)
  {
    case EType::Int: return static_cast<float>(IntValue);
    case EType::Float: return FloatValue;
    case EType::String: return FCString::Atof(*StringValue);
  }
  return 0.0f;
}

FString IConsoleVariable::GetString() const
{
  std::lock_guard<std::mutex> Lock(Mutex);
  switch (Type)
  {
    case EType::Int: return FString::FromInt(IntValue);
    case EType::Float: return FString::SanitizeFloat(FloatValue);
    case EType::String: return StringValue;
  }
  return FString();
}

IConsoleManager& IConsoleManager::Get()
{
  // Never destroyed, so that objects torn down at exit may still unregister.
  static IConsoleManager* Manager = new IConsoleManager();
  return *Manager;
}

IConsoleManager::IConsoleManager() = default;

// Takes no lock itself: callers must hold Mutex, and for as long as they use the result if another
// thread might unregister it.
IConsoleObject* IConsoleManager::FindObject(const FString& Name) const
{
  const TUniquePtr<IConsoleObject>* Found = Objects.Find(Name);
  return Found ? Found->Get() : nullptr;
}

IConsoleVariable* IConsoleManager::AddVariable(const TCHAR* Name, IConsoleVariable::EType Type, const FString& Default,
                                               const TCHAR* Help)
{
  const FString Key(Name);
  checkf(!Key.IsEmpty(), "A console variable needs a name");
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  if (IConsoleObject* Existing = FindObject(Key))
  {
    UE_LOG(LogConsoleResponse, Warning, TEXT("Console object '%s' is already registered"), Name);
    // The first registration wins: its type and current value stay, and the new default and help
    // are dropped.
    return Existing->AsVariable();
  }
  IConsoleVariable* Variable = new IConsoleVariable(Type, Default, Help ? Help : TEXT(""));
  Objects.Add(Key, TUniquePtr<IConsoleObject>(Variable));
  return Variable;
}

IConsoleVariable* IConsoleManager::RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue, const TCHAR* Help)
{
  return AddVariable(Name, IConsoleVariable::EType::Int, FString::FromInt(DefaultValue), Help);
}

IConsoleVariable* IConsoleManager::RegisterConsoleVariable(const TCHAR* Name, float DefaultValue, const TCHAR* Help)
{
  return AddVariable(Name, IConsoleVariable::EType::Float, FString::SanitizeFloat(DefaultValue), Help);
}

IConsoleVariable* IConsoleManager::RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue,
                                                           const TCHAR* Help)
{
  return AddVariable(Name, IConsoleVariable::EType::String, DefaultValue, Help);
}

// Unlike a variable, a command whose name is taken gives null, and the object already registered
// stays in force.
IConsoleCommand* IConsoleManager::RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help,
                                                         const FConsoleCommandWithArgsDelegate& Command)
{
  const FString Key(Name);
  checkf(!Key.IsEmpty(), "A console command needs a name");
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  if (FindObject(Key))
  {
    UE_LOG(LogConsoleResponse, Warning, TEXT("Console object '%s' is already registered"), Name);
    return nullptr;
  }
  IConsoleCommand* NewCommand = new IConsoleCommand(Command, Help ? Help : TEXT(""));
  Objects.Add(Key, TUniquePtr<IConsoleObject>(NewCommand));
  return NewCommand;
}

void IConsoleManager::UnregisterConsoleObject(const TCHAR* Name)
{
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  // Removing the entry destroys the object, so pointers obtained earlier for this name must no
  // longer be used.
  Objects.Remove(FString(Name));
}

IConsoleVariable* IConsoleManager::FindConsoleVariable(const TCHAR* Name) const
{
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  IConsoleObject* Object = FindObject(FString(Name));
  return Object ? Object->AsVariable() : nullptr;
}

bool IConsoleManager::ProcessUserConsoleInput(const TCHAR* Input)
{
  const FString Line = FString(Input ? Input : TEXT("")).TrimStartAndEnd();
  if (Line.IsEmpty())
  {
    return false;
  }
  FString Name;
  FString Rest;
  SplitLine(Line, Name, Rest);

  FConsoleCommandWithArgsDelegate Command;
  bool bIsCommand = false;
  {
    std::lock_guard<std::recursive_mutex> Lock(Mutex);
    // Recorded before the lookup, so unrecognised lines enter the history too; blank lines have
    // already returned.
    ExecutedCommands.Add(Line);
    IConsoleObject* Object = FindObject(Name);
    if (IConsoleVariable* Variable = Object ? Object->AsVariable() : nullptr)
    {
      // A bare name prints the value. Otherwise all of the remaining text becomes the new value,
      // inner spaces included.
      if (Rest.IsEmpty())
      {
        UE_LOG(LogConsoleResponse, Display, TEXT("%s = \"%s\""), *Name, *Variable->GetString());
      }
      else
      {
        Variable->Set(*Rest);
      }
      return true;
    }
    if (IConsoleCommand* Found = Object ? Object->AsCommand() : nullptr)
    {
      // Run from a copy, outside the lock, so that the handler may register or unregister.
      Command = Found->GetDelegate();
      bIsCommand = true;
    }
  }
  if (!bIsCommand)
  {
    UE_LOG(LogConsoleResponse, Warning, TEXT("Command not recognized: %s"), *Line);
    return false;
  }
  TArray<FString> Args;
  // Empty pieces are dropped, so "1  2" with two spaces still gives two arguments.
  Rest.ParseIntoArray(Args, TEXT(" "), true);
  // False here means that no handler was bound; true says only that one ran.
  return Command.ExecuteIfBound(Args);
}

TArray<FString> IConsoleManager::GetExecutedCommands() const
{
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  // Returns a copy, which the caller can read after the lock is released while other threads add
  // lines.
  return ExecutedCommands;
}

void IConsoleManager::ClearExecutedCommands()
{
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  ExecutedCommands.Empty();
}

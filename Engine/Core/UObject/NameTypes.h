// FName: a name stored once in a process-wide table and compared by its table index. Names
// compare without case; the table keeps the spelling the name was first made with, so
// FName("Foo") made after FName("FOO") prints as "FOO". The table is safe to use from any thread
// and lives until the process ends (names in static objects stay valid during exit).
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"

enum EName
{
  NAME_None = 0,
};

class FName
{
public:
  FName() = default;
  FName(EName) {}
  FName(const TCHAR* Name);
  // From UTF-8.
  FName(const ANSICHAR* Name);
  FName(const FString& Name);

  // The first spelling of the name; "None" for NAME_None.
  FString ToString() const;
  void ToString(FString& Out) const { Out = ToString(); }
  FString GetPlainNameString() const { return ToString(); }

  bool IsNone() const { return Index == 0; }
  bool IsValid() const { return true; }
  int32 GetComparisonIndex() const { return Index; }

  bool operator==(const FName& Other) const { return Index == Other.Index; }
  bool operator!=(const FName& Other) const { return Index != Other.Index; }
  // Compares with a plain string, ignoring case.
  bool operator==(const TCHAR* Other) const;
  bool operator!=(const TCHAR* Other) const { return !(*this == Other); }

  // Lexical order, ignoring case.
  int32 Compare(const FName& Other) const;
  bool operator<(const FName& Other) const { return Compare(Other) < 0; }

  friend uint32 GetTypeHash(const FName& Name) { return static_cast<uint32>(Name.Index); }

private:
  int32 Index = 0;
};

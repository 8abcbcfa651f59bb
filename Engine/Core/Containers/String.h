// FString: the engine's string, a NUL-terminated array of UTF-16 units. Len() counts UTF-16
// units. Equality, ordering and hashing ignore case, as the engine's string operators do; Equals
// and Compare take the case rule explicitly. Positions and counts out of range are clamped.
#pragma once

#include "Containers/Array.h"
#include "Containers/StringConv.h"
#include "HAL/Platform.h"
#include "Math/NumericLimits.h"
#include "Misc/CString.h"
#include "Misc/Char.h"

#include <string>
#include <type_traits>

namespace ESearchCase
{
enum Type
{
  CaseSensitive,
  IgnoreCase,
};
}

namespace ESearchDir
{
enum Type
{
  FromStart,
  FromEnd,
};
}

class FString;
class FName;
class FText;

// One argument of FString::Printf, captured with its type so that the formatter never reads an
// argument as something it is not.
namespace PrintfDetail
{
struct FArg
{
  enum class EKind : uint8
  {
    Signed,
    Unsigned,
    Float,
    WideString,
    Utf8String,
    Pointer,
  };

  EKind Kind = EKind::Signed;
  // Width of the integer after the C promotions (32 or 64).
  uint8 Bits = 32;
  union
  {
    int64 Signed;
    uint64 Unsigned;
    double Float;
    const TCHAR* WideString;
    const ANSICHAR* Utf8String;
    const void* Pointer;
  };

  FArg() : Signed(0) {}
};

template <typename T>
inline constexpr bool TAlwaysFalse = false;

template <typename T>
FArg MakeArg(T Value)
{
  FArg Arg;
  if constexpr (std::is_same_v<T, FString> || std::is_same_v<T, FName> || std::is_same_v<T, FText>)
  {
    static_assert(TAlwaysFalse<T>, "pass *String (a const TCHAR*) to a %s of FString::Printf");
  }
  else if constexpr (std::is_enum_v<T>)
  {
    return MakeArg(static_cast<std::underlying_type_t<T>>(Value));
  }
  else if constexpr (std::is_integral_v<T>)
  {
    // Types narrower than int are promoted to (signed) int, as in a C call.
    constexpr bool bPromoted = sizeof(T) < sizeof(int32);
    Arg.Bits = sizeof(T) > 4 ? 64 : 32;
    if constexpr (bPromoted || std::is_signed_v<T>)
    {
      Arg.Kind = FArg::EKind::Signed;
      Arg.Signed = static_cast<int64>(Value);
    }
    else
    {
      Arg.Kind = FArg::EKind::Unsigned;
      Arg.Unsigned = static_cast<uint64>(Value);
    }
  }
  else if constexpr (std::is_floating_point_v<T>)
  {
    Arg.Kind = FArg::EKind::Float;
    Arg.Float = static_cast<double>(Value);
  }
  else if constexpr (std::is_same_v<T, const TCHAR*> || std::is_same_v<T, TCHAR*>)
  {
    Arg.Kind = FArg::EKind::WideString;
    Arg.WideString = Value;
  }
  else if constexpr (std::is_same_v<T, const ANSICHAR*> || std::is_same_v<T, ANSICHAR*>)
  {
    Arg.Kind = FArg::EKind::Utf8String;
    Arg.Utf8String = Value;
  }
  else if constexpr (std::is_same_v<T, std::nullptr_t>)
  {
    Arg.Kind = FArg::EKind::Pointer;
    Arg.Pointer = nullptr;
  }
  else if constexpr (std::is_pointer_v<T>)
  {
    Arg.Kind = FArg::EKind::Pointer;
    Arg.Pointer = static_cast<const void*>(Value);
  }
  else
  {
    static_assert(TAlwaysFalse<T>, "FString::Printf takes numbers, enums, pointers and TCHAR strings");
  }
  return Arg;
}
}  // namespace PrintfDetail

class FString
{
public:
  FString() = default;
  FString(const FString&) = default;
  FString(FString&&) noexcept = default;
  FString& operator=(const FString&) = default;
  FString& operator=(FString&&) noexcept = default;

  FString(const TCHAR* Str);
  // From UTF-8.
  FString(const ANSICHAR* Str);
  FString(const std::string& Utf8);
  // The first Count units of Source (fewer when a NUL comes first).
  FString(int32 Count, const TCHAR* Source);

  FString& operator=(const TCHAR* Str);

  // The characters, NUL-terminated; never null.
  const TCHAR* operator*() const { return Data.Num() ? Data.GetData() : u""; }

  // The units including the terminating NUL (no element at all for the empty string).
  TArray<TCHAR>& GetCharArray() { return Data; }
  const TArray<TCHAR>& GetCharArray() const { return Data; }

  int32 Len() const { return Data.Num() ? Data.Num() - 1 : 0; }
  bool IsEmpty() const { return Len() == 0; }
  bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Len(); }
  void Empty(int32 Slack = 0) { Data.Empty(Slack); }
  void Reset(int32 NewReservedSize = 0) { Data.Reset(NewReservedSize); }

  TCHAR& operator[](int32 Index);
  const TCHAR& operator[](int32 Index) const;

  // --- appending

  FString& AppendChar(TCHAR Character);
  FString& AppendChars(const TCHAR* Source, int32 Count);
  FString& Append(const FString& Text) { return AppendChars(*Text, Text.Len()); }
  FString& operator+=(const TCHAR* Str) { return AppendChars(Str, FCString::Strlen(Str)); }
  FString& operator+=(const FString& Str) { return Append(Str); }
  FString& operator+=(TCHAR Character) { return AppendChar(Character); }

  friend FString operator+(const FString& Lhs, const FString& Rhs);
  friend FString operator+(FString&& Lhs, const FString& Rhs);
  friend FString operator+(const FString& Lhs, const TCHAR* Rhs);
  friend FString operator+(FString&& Lhs, const TCHAR* Rhs);
  friend FString operator+(const TCHAR* Lhs, const FString& Rhs);

  // --- comparing

  bool Equals(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
  int32 Compare(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;

  friend bool operator==(const FString& Lhs, const FString& Rhs) { return FCString::Stricmp(*Lhs, *Rhs) == 0; }
  friend bool operator==(const FString& Lhs, const TCHAR* Rhs) { return FCString::Stricmp(*Lhs, Rhs) == 0; }
  friend bool operator==(const TCHAR* Lhs, const FString& Rhs) { return FCString::Stricmp(Lhs, *Rhs) == 0; }
  friend bool operator!=(const FString& Lhs, const FString& Rhs) { return !(Lhs == Rhs); }
  friend bool operator!=(const FString& Lhs, const TCHAR* Rhs) { return !(Lhs == Rhs); }
  friend bool operator!=(const TCHAR* Lhs, const FString& Rhs) { return !(Lhs == Rhs); }
  friend bool operator<(const FString& Lhs, const FString& Rhs) { return FCString::Stricmp(*Lhs, *Rhs) < 0; }

  // --- searching

  // Position of SubStr, or INDEX_NONE. From the start the search begins at StartPosition (kept
  // within the string); from the end the match must end at or before StartPosition.
  int32 Find(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
             ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;
  int32 Find(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
             ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const
  {
    return Find(*SubStr, SearchCase, SearchDir, StartPosition);
  }

  bool Contains(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
                ESearchDir::Type SearchDir = ESearchDir::FromStart) const
  {
    return Find(SubStr, SearchCase, SearchDir) != INDEX_NONE;
  }
  bool Contains(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
                ESearchDir::Type SearchDir = ESearchDir::FromStart) const
  {
    return Find(*SubStr, SearchCase, SearchDir) != INDEX_NONE;
  }

  // An empty prefix or suffix does not match.
  bool StartsWith(const TCHAR* Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
  bool StartsWith(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const
  {
    return StartsWith(*Prefix, SearchCase);
  }
  bool EndsWith(const TCHAR* Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
  bool EndsWith(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const
  {
    return EndsWith(*Suffix, SearchCase);
  }

  // --- parts

  FString Left(int32 Count) const;
  FString LeftChop(int32 Count) const;
  FString Right(int32 Count) const;
  FString RightChop(int32 Count) const;
  // Count units from Start; the range is cut to the string (a negative Start counts from 0).
  FString Mid(int32 Start, int32 Count = MAX_int32) const;

  // Splits at the first (or last) occurrence of Separator into the parts before and after it;
  // false, with the outputs untouched, when it does not occur. Either output may be null.
  bool Split(const FString& Separator, FString* LeftS, FString* RightS,
             ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
             ESearchDir::Type SearchDir = ESearchDir::FromStart) const;

  // Replaces OutArray by the pieces between occurrences of Delimiter (case-sensitive); empty
  // pieces are left out when bCullEmpty. Returns the number of pieces.
  int32 ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delimiter, bool bCullEmpty = true) const;

  // --- changed copies

  // Every occurrence of From, left to right and not overlapping, replaced by To.
  FString Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
  // As Replace, in place; returns the number of replacements.
  int32 ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);

  FString ToUpper() const;
  FString ToLower() const;
  void ToUpperInline();
  void ToLowerInline();

  // Copy without the white space at both ends.
  FString TrimStartAndEnd() const;
  // Removes the leading (Trim) or trailing (TrimTrailing) white space of this string and returns
  // a copy of the result.
  FString Trim();
  FString TrimTrailing();

  // An optional sign, then digits with at most one '.'.
  bool IsNumeric() const { return !IsEmpty() && FCString::IsNumeric(**this); }

  // --- formatting

  // printf-style formatting with a formatter of our own: %s takes a TCHAR string, and %d %i %u
  // %x %X %o %c %f %F %e %E %g %G %p %% are understood with flags (- + space # 0), width and
  // precision (both may be *) and the length modifiers hh h l ll j z t.
  template <typename... ArgTypes>
  static FString Printf(const TCHAR* Format, ArgTypes... Args)
  {
    if constexpr (sizeof...(Args) == 0)
    {
      return PrintfImpl(Format, nullptr, 0);
    }
    else
    {
      const PrintfDetail::FArg Packed[] = {PrintfDetail::MakeArg(Args)...};
      return PrintfImpl(Format, Packed, static_cast<int32>(sizeof...(Args)));
    }
  }

  static FString FromInt(int32 Number);
  // The shortest "%f" form: trailing zeros removed, one digit kept after the point ("1.0").
  static FString SanitizeFloat(double Number);

private:
  static FString PrintfImpl(const TCHAR* Format, const PrintfDetail::FArg* Args, int32 NumArgs);
  void AssignUnits(const TCHAR* Source, int32 Count);

  TArray<TCHAR> Data;
};

// Case-insensitive, so that it agrees with operator==.
uint32 GetTypeHash(const FString& String);

inline FString LexToString(const FString& Value) { return Value; }
inline FString LexToString(const TCHAR* Value) { return FString(Value); }
inline FString LexToString(bool Value) { return FString(Value ? u"true" : u"false"); }

template <typename T>
std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, FString> LexToString(T Value)
{
  if constexpr (std::is_floating_point_v<T>)
  {
    return FString::Printf(u"%f", static_cast<double>(Value));
  }
  else if constexpr (std::is_signed_v<T>)
  {
    return FString::Printf(u"%lld", static_cast<long long>(Value));
  }
  else
  {
    return FString::Printf(u"%llu", static_cast<unsigned long long>(Value));
  }
}

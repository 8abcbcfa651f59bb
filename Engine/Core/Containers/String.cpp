/*
 * Implements string building, searching, slicing and conversion on one TArray of UTF-16 units. The
 * array is either empty, for the empty string, or ends in a NUL that Len() leaves out, and the
 * editing code restores that NUL after a change. Assignment funnels into AssignUnits and
 * multi-unit appending into AppendChars, both of which copy raw units. Split and Replace are built
 * on the search, slicing and append methods, so clamping and case rules come from there. Inputs
 * that may point into the string's own buffer are copied before that buffer changes.
 */
#include "Containers/String.h"

#include <algorithm>
#include <cstring>

namespace
{
// Compares at most Count units, so B need not be followed by a NUL at that point. Callers first
// make sure that Count units remain in the string.
bool UnitsMatch(const TCHAR* A, const TCHAR* B, int32 Count, ESearchCase::Type SearchCase)
{
  return SearchCase == ESearchCase::CaseSensitive ? FCString::Strncmp(A, B, Count) == 0
                                                  : FCString::Strnicmp(A, B, Count) == 0;
}
}  // namespace

FString::FString(const TCHAR* Str)
{
  AssignUnits(Str, FCString::Strlen(Str));
}

// A null Str becomes an empty view and so an empty string.
FString::FString(const ANSICHAR* Str)
  : FString(FromUtf8(Str ? std::string_view(Str) : std::string_view()))
{
}

FString::FString(const std::string& Utf8)
  : FString(FromUtf8(Utf8))
{
}

FString::FString(int32 Count, const TCHAR* Source)
{
  int32 Length = 0;
  if (Source)
  {
    // The count is tested before the unit is read, so Source needs no NUL if it holds at least
    // Count units. Left and Mid rely on this to cut a piece out of the middle of a buffer.
    while (Length < Count && Source[Length] != 0)
    {
      ++Length;
    }
  }
  AssignUnits(Source, Length);
}

FString& FString::operator=(const TCHAR* Str)
{
  // The range includes the terminator, so a pointer to this string's own end also takes the
  // copying branch. Without it, AssignUnits could resize the buffer that Str still points into.
  if (Str < Data.GetData() || Str >= Data.GetData() + Data.Num())
  {
    AssignUnits(Str, FCString::Strlen(Str));
  }
  else
  {
    *this = FString(Str);  // Str points into this string
  }
  return *this;
}

// Source must not point into Data, because resizing may move or release the units before they are
// copied.
void FString::AssignUnits(const TCHAR* Source, int32 Count)
{
  if (Count <= 0)
  {
    // The empty string is stored as no elements rather than a lone NUL; Len() and operator* both
    // handle that form.
    Data.Empty();
    return;
  }
  Data.SetNum(Count + 1);
  std::memcpy(Data.GetData(), Source, sizeof(TCHAR) * static_cast<SIZE_T>(Count));
  Data[Count] = 0;
}

TCHAR& FString::operator[](int32 Index)
{
  // The terminator is not a valid index: for "abc", index 3 fails the check.
  checkf(IsValidIndex(Index), "String index out of bounds: %d from a string of length %d", Index, Len());
  return Data.GetData()[Index];
}

const TCHAR& FString::operator[](int32 Index) const
{
  checkf(IsValidIndex(Index), "String index out of bounds: %d from a string of length %d", Index, Len());
  return Data.GetData()[Index];
}

FString& FString::AppendChar(TCHAR Character)
{
  if (Character == 0)
  {
    return *this;  // a NUL would end the string early
  }
  if (Data.Num() == 0)
  {
    // An empty string has no terminator to overwrite, so the first character brings its own.
    // Otherwise the old NUL becomes the character and a new NUL follows.
    Data.Add(Character);
    Data.Add(0);
  }
  else
  {
    Data.Last() = Character;
    Data.Add(0);
  }
  return *this;
}

FString& FString::AppendChars(const TCHAR* Source, int32 Count)
{
  if (!Source || Count <= 0)
  {
    return *this;
  }
  // Appending a string to itself lands here. SetNum may move the buffer, which would leave Source
  // dangling, so the units go through a temporary whose buffer is separate and the recursion ends
  // after one step.
  if (Source >= Data.GetData() && Source < Data.GetData() + Data.Num())
  {
    const FString Copy(Count, Source);  // Source points into this string
    return AppendChars(*Copy, Copy.Len());
  }
  const int32 OldLen = Len();
  Data.SetNum(OldLen + Count + 1, false);
  // Copying starts at OldLen, over the old terminator: "ab" plus "cd" writes at 2 and 3, and the
  // new NUL goes to 4.
  std::memcpy(Data.GetData() + OldLen, Source, sizeof(TCHAR) * static_cast<SIZE_T>(Count));
  Data[OldLen + Count] = 0;
  return *this;
}

FString operator+(const FString& Lhs, const FString& Rhs)
{
  FString Result;
  // One reservation covers both parts and the NUL, so the two appends need not grow the buffer.
  Result.Data.Reserve(Lhs.Len() + Rhs.Len() + 1);
  Result.Append(Lhs);
  Result.Append(Rhs);
  return Result;
}

FString operator+(FString&& Lhs, const FString& Rhs)
{
  // Appends into the expiring left operand, so a chain such as A + B + C keeps extending one
  // temporary. The result is returned by value and does not refer to Lhs.
  Lhs.Append(Rhs);
  return std::move(Lhs);
}

FString operator+(const FString& Lhs, const TCHAR* Rhs)
{
  FString Result(Lhs);
  Result += Rhs;
  return Result;
}

FString operator+(FString&& Lhs, const TCHAR* Rhs)
{
  Lhs += Rhs;
  return std::move(Lhs);
}

FString operator+(const TCHAR* Lhs, const FString& Rhs)
{
  FString Result(Lhs);
  Result.Append(Rhs);
  return Result;
}

bool FString::Equals(const FString& Other, ESearchCase::Type SearchCase) const
{
  return Compare(Other, SearchCase) == 0;
}

int32 FString::Compare(const FString& Other, ESearchCase::Type SearchCase) const
{
  return SearchCase == ESearchCase::CaseSensitive ? FCString::Strcmp(**this, *Other)
                                                  : FCString::Stricmp(**this, *Other);
}

int32 FString::Find(const TCHAR* SubStr, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir,
                    int32 StartPosition) const
{
  if (!SubStr)
  {
    return INDEX_NONE;
  }
  const int32 Length = Len();
  const int32 SubLen = FCString::Strlen(SubStr);
  const TCHAR* const Chars = **this;
  if (SearchDir == ESearchDir::FromStart)
  {
    // A start beyond the end searches from the last unit, as the engine does.
    const int32 Start = StartPosition == INDEX_NONE ? 0 : std::clamp(StartPosition, 0, std::max(Length - 1, 0));
    // The bound keeps the whole match inside the string; a SubStr longer than the string never
    // enters the loop.
    for (int32 Pos = Start; Pos + SubLen <= Length; ++Pos)
    {
      if (UnitsMatch(Chars + Pos, SubStr, SubLen, SearchCase))
      {
        return Pos;
      }
    }
    return INDEX_NONE;
  }
  const int32 End = (StartPosition == INDEX_NONE || StartPosition >= Length) ? Length : StartPosition;
  // Pos starts where a match would end exactly at End. In "abcabc", "abc" is found at 3 by
  // default, but with StartPosition 5 the scan starts at 2 and finds 0. The minimum of 1 makes an
  // empty SubStr start at the last unit instead of the terminator.
  for (int32 Pos = End - std::max(SubLen, 1); Pos >= 0; --Pos)
  {
    if (UnitsMatch(Chars + Pos, SubStr, SubLen, SearchCase))
    {
      return Pos;
    }
  }
  return INDEX_NONE;
}

bool FString::StartsWith(const TCHAR* Prefix, ESearchCase::Type SearchCase) const
{
  const int32 PrefixLen = FCString::Strlen(Prefix);
  return PrefixLen > 0 && PrefixLen <= Len() && UnitsMatch(**this, Prefix, PrefixLen, SearchCase);
}

bool FString::EndsWith(const TCHAR* Suffix, ESearchCase::Type SearchCase) const
{
  const int32 SuffixLen = FCString::Strlen(Suffix);
  // The length test comes first because a longer suffix would put the pointer before the buffer.
  // For "file.txt" and ".txt" the comparison starts at 8 - 4 = 4.
  return SuffixLen > 0 && SuffixLen <= Len() && UnitsMatch(**this + Len() - SuffixLen, Suffix, SuffixLen, SearchCase);
}

FString FString::Left(int32 Count) const
{
  return FString(std::clamp(Count, 0, Len()), **this);
}

FString FString::LeftChop(int32 Count) const
{
  // A negative Count removes nothing, and one beyond the length removes everything.
  return FString(Len() - std::clamp(Count, 0, Len()), **this);
}

FString FString::Right(int32 Count) const
{
  // The tail already ends in this string's NUL, so a start pointer is enough: Right(2) of five
  // units starts at 3.
  return FString(**this + Len() - std::clamp(Count, 0, Len()));
}

FString FString::RightChop(int32 Count) const
{
  return FString(**this + std::clamp(Count, 0, Len()));
}

FString FString::Mid(int32 Start, int32 Count) const
{
  if (Count <= 0)
  {
    return FString();
  }
  const int64 Length = Len();
  const int64 First = std::clamp<int64>(Start, 0, Length);
  // The sum is taken in 64 bits because the default Count is MAX_int32 and would overflow with a
  // positive Start. Mid(2) of five units gives First 2, Last 5. Units before 0 use up Count:
  // Mid(-1, 3) returns the first two.
  const int64 Last = std::clamp<int64>(static_cast<int64>(Start) + Count, First, Length);
  return FString(static_cast<int32>(Last - First), **this + First);
}

bool FString::Split(const FString& Separator, FString* LeftS, FString* RightS, ESearchCase::Type SearchCase,
                    ESearchDir::Type SearchDir) const
{
  // With separator "=", "a=b=c" splits into "a" and "b=c" from the start, and into "a=b" and "c"
  // from the end.
  const int32 Pos = Find(Separator, SearchCase, SearchDir);
  if (Pos == INDEX_NONE)
  {
    return false;
  }
  // Both parts are taken before either output is written: an output may be this string.
  FString LeftPart = Left(Pos);
  FString RightPart = Mid(Pos + Separator.Len());
  if (LeftS)
  {
    *LeftS = std::move(LeftPart);
  }
  if (RightS)
  {
    *RightS = std::move(RightPart);
  }
  return true;
}

int32 FString::ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delimiter, bool bCullEmpty) const
{
  if (this >= OutArray.GetData() && this < OutArray.GetData() + OutArray.Num())
  {
    const FString Copy(*this);  // this string is an element that Reset would destroy
    return Copy.ParseIntoArray(OutArray, Delimiter, bCullEmpty);
  }
  OutArray.Reset();
  const int32 DelimLen = FCString::Strlen(Delimiter);
  // An empty string yields no pieces even when bCullEmpty is false.
  if (IsEmpty() || DelimLen == 0)
  {
    return OutArray.Num();
  }
  const TCHAR* Start = **this;
  while (const TCHAR* At = FCString::Strstr(Start, Delimiter))
  {
    if (!bCullEmpty || At > Start)
    {
      OutArray.Emplace(static_cast<int32>(At - Start), Start);
    }
    Start = At + DelimLen;
  }
  // Handles the text after the last delimiter. "a,,b," gives "a" and "b" when culling, and "a",
  // "", "b", "" otherwise.
  if (!bCullEmpty || *Start)
  {
    OutArray.Emplace(Start);
  }
  return OutArray.Num();
}

FString FString::Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase) const
{
  FString Result(*this);
  Result.ReplaceInline(From, To, SearchCase);
  return Result;
}

int32 FString::ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase)
{
  const int32 FromLen = FCString::Strlen(From);
  if (IsEmpty() || FromLen == 0)
  {
    return 0;
  }
  // A null To deletes the matches.
  const FString Replacement(To ? To : u"");
  FString Result;
  int32 Count = 0;
  int32 Pos = 0;
  const int32 Length = Len();
  const TCHAR* const Chars = **this;
  while (Pos < Length)
  {
    // Matching reads only the unchanged source and output goes to Result, so inserted text is
    // never searched again. Replacing "aa" by "b" in "aaa" matches at 0, then copies the last "a",
    // giving "ba" and a count of 1.
    if (Pos + FromLen <= Length && UnitsMatch(Chars + Pos, From, FromLen, SearchCase))
    {
      Result.Append(Replacement);
      Pos += FromLen;
      ++Count;
    }
    else
    {
      Result.AppendChar(Chars[Pos]);
      ++Pos;
    }
  }
  if (Count > 0)
  {
    *this = std::move(Result);
  }
  return Count;
}

FString FString::ToUpper() const
{
  FString Result(*this);
  Result.ToUpperInline();
  return Result;
}

FString FString::ToLower() const
{
  FString Result(*this);
  Result.ToLowerInline();
  return Result;
}

void FString::ToUpperInline()
{
  // Units are mapped one for one, so the length stays the same and the terminator is not touched.
  for (int32 Index = 0; Index < Len(); ++Index)
  {
    Data[Index] = FChar::ToUpper(Data[Index]);
  }
}

void FString::ToLowerInline()
{
  for (int32 Index = 0; Index < Len(); ++Index)
  {
    Data[Index] = FChar::ToLower(Data[Index]);
  }
}

FString FString::TrimStartAndEnd() const
{
  int32 First = 0;
  int32 Last = Len();
  while (First < Last && FChar::IsWhitespace((*this)[First]))
  {
    ++First;
  }
  // Stopping at First keeps an all-blank string from being scanned past its start; Mid then gets a
  // count of 0 and returns an empty string.
  while (Last > First && FChar::IsWhitespace((*this)[Last - 1]))
  {
    --Last;
  }
  return Mid(First, Last - First);
}

FString FString::Trim()
{
  int32 First = 0;
  // The length test must come first, since operator[] rejects the index equal to Len().
  while (First < Len() && FChar::IsWhitespace((*this)[First]))
  {
    ++First;
  }
  *this = RightChop(First);
  return *this;
}

FString FString::TrimTrailing()
{
  int32 Last = Len();
  while (Last > 0 && FChar::IsWhitespace((*this)[Last - 1]))
  {
    --Last;
  }
  *this = Left(Last);
  return *this;
}

FString FString::FromInt(int32 Number)
{
  return Printf(u"%d", Number);
}

FString FString::SanitizeFloat(double Number)
{
  if (Number == 0)
  {
    Number = 0;  // no "-0.0"
  }
  FString Result = Printf(u"%f", Number);
  const int32 Dot = Result.Find(u".", ESearchCase::CaseSensitive);
  if (Dot == INDEX_NONE)
  {
    return Result;  // inf, nan
  }
  int32 Keep = Result.Len();
  // Dot + 2 protects the first decimal: "1.500000" is cut to "1.5", and "2.000000" stops at "2.0".
  while (Keep > Dot + 2 && Result[Keep - 1] == u'0')
  {
    --Keep;
  }
  return Result.Left(Keep);
}

uint32 GetTypeHash(const FString& String)
{
  // FNV-1a over the lower-cased units.
  uint32 Hash = 2166136261u;
  for (const TCHAR* At = *String; *At; ++At)
  {
    // Lower-casing gives strings that differ only in case the same hash, as equality needs. Both
    // bytes of the unit are mixed in, low byte first.
    const uint32 Unit = FChar::ToLower(*At);
    Hash = (Hash ^ (Unit & 0xFF)) * 16777619u;
    Hash = (Hash ^ (Unit >> 8)) * 16777619u;
  }
  return Hash;
}

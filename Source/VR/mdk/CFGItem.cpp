// Value setters and conversions of a configuration item. Numbers are printed and parsed without
// the process locale, so the file reads the same whatever locale the host sets.
#include "mdk/CFGItem.h"

#include "mdk/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace mdk
{
namespace
{
// "%f" of the largest double: sign, 309 digits, point and six decimals.
constexpr std::size_t MaxFixedDoubleChars = 1 + DBL_MAX_10_EXP + 1 + 1 + 6;

// A decimal 32-bit number as atoi reads it; out-of-range texts clamp to the 32-bit range instead
// of overflowing.
int32_t ParseInt32(const std::string& Text)
{
  const long long Value = std::strtoll(Text.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(Value, INT32_MIN, INT32_MAX));
}

bool IsCSpace(char C)
{
  return C == ' ' || C == '\t' || C == '\n' || C == '\v' || C == '\f' || C == '\r';
}

// For digits that from_chars found out of range: true when the number is too large (rather than
// too small), from the place of its first significant digit and its exponent.
bool Overflows(const char* P, const char* End, bool bHex)
{
  const auto IsDigit = [bHex](char C)
  { return bHex ? std::isxdigit(static_cast<unsigned char>(C)) != 0 : (C >= '0' && C <= '9'); };
  int64_t Place = 0;
  int64_t LeadingZeros = 0;
  bool bSignificant = false;
  bool bPoint = false;
  for (; P != End; ++P)
  {
    if (*P == '.' && !bPoint)
    {
      bPoint = true;
      continue;
    }
    if (!IsDigit(*P))
    {
      break;
    }
    if (bSignificant)
    {
      Place += bPoint ? 0 : 1;
    }
    else if (*P != '0')
    {
      bSignificant = true;
      Place = bPoint ? -(LeadingZeros + 1) : 0;
    }
    else if (bPoint)
    {
      ++LeadingZeros;
    }
  }
  int64_t Exponent = 0;
  if (P != End && std::tolower(static_cast<unsigned char>(*P)) == (bHex ? 'p' : 'e'))
  {
    ++P;
    const bool bNegative = P != End && *P == '-';
    if (P != End && (*P == '-' || *P == '+'))
    {
      ++P;
    }
    for (; P != End && *P >= '0' && *P <= '9'; ++P)
    {
      Exponent = std::min<int64_t>(Exponent * 10 + (*P - '0'), int64_t(1) << 40);
    }
    Exponent = bNegative ? -Exponent : Exponent;
  }
  return (bHex ? Place * 4 : Place) + Exponent > 0;
}

// A number as atof reads it in the "C" locale: leading white space, a sign, a decimal or "0x" hex
// number, "inf" or "nan"; anything else gives 0. Out-of-range numbers give infinity or zero.
double ParseDouble(const std::string& Text)
{
  const char* P = Text.data();
  const char* const End = P + Text.size();
  while (P != End && IsCSpace(*P))
  {
    ++P;
  }
  const bool bNegative = P != End && *P == '-';
  if (P != End && (*P == '-' || *P == '+'))
  {
    ++P;
  }
  bool bHex = false;
  if (End - P >= 2 && P[0] == '0' && (P[1] == 'x' || P[1] == 'X'))
  {
    bHex = true;
    P += 2;
    if (P == End || !(std::isxdigit(static_cast<unsigned char>(*P)) || *P == '.'))
    {
      return bNegative ? -0.0 : 0.0; // only the "0" before the x is a number
    }
  }
  if (P != End && (*P == '-' || *P == '+'))
  {
    return 0.0; // a second sign: no number
  }
  double Value = 0.0;
  const auto [Last, Error] =
      std::from_chars(P, End, Value, bHex ? std::chars_format::hex : std::chars_format::general);
  if (Error == std::errc::result_out_of_range)
  {
    Value = Overflows(P, Last, bHex) ? HUGE_VAL : 0.0;
  }
  else if (Error != std::errc())
  {
    Value = 0.0;
  }
  return bNegative ? -Value : Value;
}
} // namespace

CFGItem& CFGItem::SetValue(double InValue)
{
  // Printed into a string sized for the longest "%f" text, through a call bounded by its end,
  // so no value can overrun it.
  std::string Text(MaxFixedDoubleChars, '\0');
  const auto [Last, Error] =
      std::to_chars(Text.data(), Text.data() + Text.size(), InValue, std::chars_format::fixed, 6);
  Text.resize(Error == std::errc() ? static_cast<std::size_t>(Last - Text.data()) : 0);
  TrimRight(Text, "0");
  Value = std::move(Text);
  bSet = true;
  return *this;
}

CFGItem& CFGItem::SetValue(int32_t InValue)
{
  Value = std::to_string(InValue);
  bSet = true;
  return *this;
}

CFGItem& CFGItem::SetValue(const std::string& InValue)
{
  Value = InValue;
  bSet = true;
  return *this;
}

void CFGItem::SetComment(const char* Text)
{
  Comment = MakeCommentLines(Text, "\t//");
}

void CFGItem::ToInt(int8_t& Out) const { Out = static_cast<int8_t>(ParseInt32(Value)); }
void CFGItem::ToInt(uint8_t& Out) const { Out = static_cast<uint8_t>(ParseInt32(Value)); }
void CFGItem::ToInt(int16_t& Out) const { Out = static_cast<int16_t>(ParseInt32(Value)); }
void CFGItem::ToInt(uint16_t& Out) const { Out = static_cast<uint16_t>(ParseInt32(Value)); }
void CFGItem::ToInt(int32_t& Out) const { Out = ParseInt32(Value); }
void CFGItem::ToInt(uint32_t& Out) const { Out = static_cast<uint32_t>(ParseInt32(Value)); }
void CFGItem::ToInt64(int64_t& Out) const { Out = ParseInt32(Value); }
void CFGItem::ToInt64(uint64_t& Out) const { Out = static_cast<uint64_t>(int64_t(ParseInt32(Value))); }

float CFGItem::ToFloat() const
{
  return static_cast<float>(ParseDouble(Value));
}

double CFGItem::ToDouble() const
{
  return ParseDouble(Value);
}

std::string CFGItem::ToString() const
{
  return Value;
}

} // namespace mdk

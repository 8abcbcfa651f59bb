/*
 * Converts colours between 8-bit and float channels, hex text and HSV. Two curve families exist
 * side by side: a plain 2.2 power, used by the converting constructors, and the piecewise sRGB
 * curve, used by FromSRGBColor and ToFColor(true). Alpha is only ever scaled. Conversions to bytes
 * replace NaN and limit the range before the narrowing cast.
 */
#include "Math/Color.h"

#include <cmath>

namespace
{
float Pow22(uint8 Channel)
{
  return static_cast<float>(std::pow(Channel / 255.0, 2.2));
}

float SRGBToLinear(uint8 Channel)
{
  const double C = Channel / 255.0;
  // Dark channels use the straight part of the curve: 10 (0.0392) is divided by 12.92, while 11
  // (0.0431) takes the power branch.
  return static_cast<float>(C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4));
}

float LinearToSRGB(float Value)
{
  return Value <= 0.0031308f ? Value * 12.92f : 1.055f * std::pow(Value, 1.0f / 2.4f) - 0.055f;
}

// A unit value times 255.999, rounded down: 0..255 for any input in 0..1.
uint8 QuantizeUnit(float Value)
{
  // The factor lets c / 255 return to c: 254 / 255 gives about 254.995, hence 254, and 1.0 gives
  // 255 without needing a value of 256.
  return static_cast<uint8>(FMath::FloorToInt(FMath::Clamp(Value, 0.0f, 1.0f) * 255.999f));
}

int32 HexDigit(TCHAR C)
{
  if (C >= u'0' && C <= u'9')
  {
    return C - u'0';
  }
  if (C >= u'a' && C <= u'f')
  {
    return C - u'a' + 10;
  }
  if (C >= u'A' && C <= u'F')
  {
    return C - u'A' + 10;
  }
  return 0;
}

// NaN counts as 0 so that a broken channel cannot give an out-of-range index or value.
float Sanitized(float Value)
{
  return std::isnan(Value) ? 0.0f : Value;
}
}  // namespace

FColor::FColor(const FLinearColor& Color)
{
  auto Encode = [](float Value, bool bGamma) {
    // Negative values are raised to 0 first because a fractional power of a negative number is
    // NaN. Linear 0.5 encodes to about 0.73 and becomes 186; as alpha it stays 0.5 and becomes
    // 127.
    const float Encoded = bGamma ? std::pow(FMath::Max(Sanitized(Value), 0.0f), 1.0f / 2.2f) : Sanitized(Value);
    return static_cast<uint8>(FMath::Clamp(FMath::TruncToInt(Encoded * 255.0f), 0, 255));
  };
  R = Encode(Color.R, true);
  G = Encode(Color.G, true);
  B = Encode(Color.B, true);
  A = Encode(Color.A, false);
}

FColor FColor::FromHex(const FString& HexString)
{
  // The emptiness test must come first, since it guards the read of character 0.
  const int32 Start = (!HexString.IsEmpty() && HexString[0] == u'#') ? 1 : 0;
  const int32 Digits = HexString.Len() - Start;
  auto Digit = [&](int32 Index) { return HexDigit(HexString[Start + Index]); };
  if (Digits == 3 || Digits == 4)
  {
    // Multiplying by 17 repeats the digit: A is 10 * 17 = 170, the same as AA.
    auto Doubled = [&](int32 Index) { return static_cast<uint8>(Digit(Index) * 17); };
    return FColor(Doubled(0), Doubled(1), Doubled(2), Digits == 4 ? Doubled(3) : 255);
  }
  if (Digits == 6 || Digits == 8)
  {
    auto Byte = [&](int32 Index) { return static_cast<uint8>(Digit(Index) * 16 + Digit(Index + 1)); };
    return FColor(Byte(0), Byte(2), Byte(4), Digits == 8 ? Byte(6) : 255);
  }
  return FColor(0, 0, 0, 0);
}

FString FColor::ToHex() const
{
  return FString::Printf(u"%02X%02X%02X%02X", R, G, B, A);
}

FLinearColor FColor::ReinterpretAsLinear() const
{
  return FLinearColor(R / 255.0f, G / 255.0f, B / 255.0f, A / 255.0f);
}

// Uses the 2.2 power, so ToFColor(true) is not its exact inverse: a channel of 128 comes back as
// 129. Pair FromSRGBColor with ToFColor(true) instead.
FLinearColor::FLinearColor(const FColor& Color)
  : FLinearColor(FromPow22Color(Color))
{
}

FLinearColor FLinearColor::FromPow22Color(const FColor& Color)
{
  return FLinearColor(Pow22(Color.R), Pow22(Color.G), Pow22(Color.B), Color.A / 255.0f);
}

FLinearColor FLinearColor::FromSRGBColor(const FColor& Color)
{
  return FLinearColor(SRGBToLinear(Color.R), SRGBToLinear(Color.G), SRGBToLinear(Color.B), Color.A / 255.0f);
}

FColor FLinearColor::ToFColor(bool bSRGB) const
{
  auto Channel = [bSRGB](float Value) {
    const float Clamped = FMath::Clamp(Sanitized(Value), 0.0f, 1.0f);
    return QuantizeUnit(bSRGB ? LinearToSRGB(Clamped) : Clamped);
  };
  return FColor(Channel(R), Channel(G), Channel(B), QuantizeUnit(Sanitized(A)));
}

FLinearColor FLinearColor::LinearRGBToHSV() const
{
  const float Max = FMath::Max3(R, G, B);
  const float Min = FMath::Min3(R, G, B);
  const float Range = Max - Min;
  float Hue = 0.0f;
  if (Range > 0.0f)
  {
    if (Max == R)
    {
      // The quotient lies in -1..1, so adding 360 before the modulo keeps the hue non-negative:
      // (1, 0, 0.5) gives -30 + 360 = 330. Equal channels skip this block and keep hue 0.
      Hue = std::fmod((G - B) / Range * 60.0f + 360.0f, 360.0f);
    }
    else if (Max == G)
    {
      Hue = (B - R) / Range * 60.0f + 120.0f;
    }
    else
    {
      Hue = (R - G) / Range * 60.0f + 240.0f;
    }
  }
  const float Saturation = Max == 0.0f ? 0.0f : Range / Max;
  return FLinearColor(Hue, Saturation, Max, A);
}

FLinearColor FLinearColor::HSVToLinearRGB() const
{
  // A hue outside [0, 360) (or NaN) would pick a sector that does not exist.
  float Hue = std::isfinite(R) ? std::fmod(R, 360.0f) : 0.0f;
  // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330.
  if (Hue < 0.0f)
  {
    Hue += 360.0f;
  }
  const float Saturation = Sanitized(G);
  const float Value = Sanitized(B);
  const float Sector = std::floor(Hue / 60.0f);
  const float Fraction = Hue / 60.0f - Sector;
  const float P = Value * (1.0f - Saturation);
  const float Q = Value * (1.0f - Fraction * Saturation);
  const float T = Value * (1.0f - (1.0f - Fraction) * Saturation);
  // Adding 360 to a tiny negative hue can round to exactly 360, which is sector 6; the modulo
  // wraps it to 0. Hue 90 with full saturation and value is sector 1, fraction 0.5, giving (0.5,
  // 1, 0).
  switch (static_cast<int32>(Sector) % 6)
  {
    case 0: return FLinearColor(Value, T, P, A);
    case 1: return FLinearColor(Q, Value, P, A);
    case 2: return FLinearColor(P, Value, T, A);
    case 3: return FLinearColor(P, Q, Value, A);
    case 4: return FLinearColor(T, P, Value, A);
    default: return FLinearColor(Value, P, Q, A);
  }
}

// FColor: 8-bit colour, members in memory order B, G, R, A as the engine lays them out.
// FLinearColor: float colour in linear space (R, G, B, A).
// Conversions between them: FLinearColor(FColor) and FromPow22Color raise c/255 to 2.2;
// FromSRGBColor decodes the sRGB curve; ToFColor(true) encodes the sRGB curve and ToFColor(false)
// only scales; FColor(FLinearColor) raises to 1/2.2; ReinterpretAsLinear only scales.
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"
#include "Math/MathUtility.h"

struct FLinearColor;

struct FColor
{
  uint8 B = 0;
  uint8 G = 0;
  uint8 R = 0;
  uint8 A = 0;

  static const FColor White;
  static const FColor Black;
  static const FColor Transparent;
  static const FColor Red;
  static const FColor Green;
  static const FColor Blue;
  static const FColor Yellow;
  static const FColor Cyan;
  static const FColor Magenta;

  constexpr FColor() = default;
  constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : B(InB), G(InG), R(InR), A(InA) {}
  // Packed as 0xAARRGGBB.
  explicit constexpr FColor(uint32 InColor)
    : B(static_cast<uint8>(InColor)), G(static_cast<uint8>(InColor >> 8)), R(static_cast<uint8>(InColor >> 16)),
      A(static_cast<uint8>(InColor >> 24))
  {
  }
  // Each of R, G, B raised to 1/2.2, A kept; times 255, truncated, clamped to 0..255.
  explicit FColor(const FLinearColor& Color);

  bool operator==(const FColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
  bool operator!=(const FColor& C) const { return !(*this == C); }

  // 0xAARRGGBB.
  uint32 DWColor() const
  {
    return (static_cast<uint32>(A) << 24) | (static_cast<uint32>(R) << 16) | (static_cast<uint32>(G) << 8) | B;
  }

  // "RGB", "RGBA", "RRGGBB" or "RRGGBBAA" in hex, optionally after '#'; without alpha it is 255.
  // Any other length gives (0, 0, 0, 0); a character that is not a hex digit reads as 0.
  static FColor FromHex(const FString& HexString);
  // "RRGGBBAA", upper case.
  FString ToHex() const;
  // Each channel divided by 255, no gamma.
  FLinearColor ReinterpretAsLinear() const;

  FString ToString() const { return FString::Printf(u"(R=%i,G=%i,B=%i,A=%i)", R, G, B, A); }
};

struct FLinearColor
{
  float R = 0.0f;
  float G = 0.0f;
  float B = 0.0f;
  float A = 0.0f;

  static const FLinearColor White;
  static const FLinearColor Gray;
  static const FLinearColor Black;
  static const FLinearColor Transparent;
  static const FLinearColor Red;
  static const FLinearColor Green;
  static const FLinearColor Blue;
  static const FLinearColor Yellow;

  constexpr FLinearColor() = default;
  constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA) {}
  // (c / 255) raised to 2.2 for R, G, B; A / 255.
  FLinearColor(const FColor& Color);

  // (c / 255) raised to 2.2 for R, G, B; A / 255.
  static FLinearColor FromPow22Color(const FColor& Color);
  // The sRGB decoding curve for R, G, B; A / 255.
  static FLinearColor FromSRGBColor(const FColor& Color);

  // Channels clamped to 0..1; with bSRGB, R, G, B are encoded with the sRGB curve. Then times
  // 255.999 and rounded down.
  FColor ToFColor(bool bSRGB) const;

  // From (R, G, B) to (hue in degrees [0, 360), saturation, value), alpha kept.
  FLinearColor LinearRGBToHSV() const;
  // From (hue in degrees, saturation, value) in R, G, B to linear RGB, alpha kept. The hue is taken
  // modulo 360.
  FLinearColor HSVToLinearRGB() const;

  FLinearColor operator+(const FLinearColor& C) const { return FLinearColor(R + C.R, G + C.G, B + C.B, A + C.A); }
  FLinearColor operator-(const FLinearColor& C) const { return FLinearColor(R - C.R, G - C.G, B - C.B, A - C.A); }
  FLinearColor operator*(const FLinearColor& C) const { return FLinearColor(R * C.R, G * C.G, B * C.B, A * C.A); }
  FLinearColor operator*(float Scalar) const { return FLinearColor(R * Scalar, G * Scalar, B * Scalar, A * Scalar); }
  FLinearColor operator/(float Scalar) const { return FLinearColor(R / Scalar, G / Scalar, B / Scalar, A / Scalar); }
  FLinearColor& operator+=(const FLinearColor& C) { return *this = *this + C; }
  FLinearColor& operator*=(float Scalar) { return *this = *this * Scalar; }
  bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
  bool operator!=(const FLinearColor& C) const { return !(*this == C); }

  bool Equals(const FLinearColor& C, float Tolerance = KINDA_SMALL_NUMBER) const
  {
    return FMath::Abs(R - C.R) <= Tolerance && FMath::Abs(G - C.G) <= Tolerance && FMath::Abs(B - C.B) <= Tolerance &&
           FMath::Abs(A - C.A) <= Tolerance;
  }

  FLinearColor GetClamped(float InMin = 0.0f, float InMax = 1.0f) const
  {
    return FLinearColor(FMath::Clamp(R, InMin, InMax), FMath::Clamp(G, InMin, InMax), FMath::Clamp(B, InMin, InMax),
                        FMath::Clamp(A, InMin, InMax));
  }

  FLinearColor CopyWithNewOpacity(float NewOpacity) const { return FLinearColor(R, G, B, NewOpacity); }

  FString ToString() const { return FString::Printf(u"(R=%f,G=%f,B=%f,A=%f)", R, G, B, A); }
};

inline FLinearColor operator*(float Scalar, const FLinearColor& Color)
{
  return Color * Scalar;
}

inline const FColor FColor::White(255, 255, 255);
inline const FColor FColor::Black(0, 0, 0);
inline const FColor FColor::Transparent(0, 0, 0, 0);
inline const FColor FColor::Red(255, 0, 0);
inline const FColor FColor::Green(0, 255, 0);
inline const FColor FColor::Blue(0, 0, 255);
inline const FColor FColor::Yellow(255, 255, 0);
inline const FColor FColor::Cyan(0, 255, 255);
inline const FColor FColor::Magenta(255, 0, 255);

inline const FLinearColor FLinearColor::White(1.0f, 1.0f, 1.0f);
inline const FLinearColor FLinearColor::Gray(0.5f, 0.5f, 0.5f);
inline const FLinearColor FLinearColor::Black(0.0f, 0.0f, 0.0f);
inline const FLinearColor FLinearColor::Transparent(0.0f, 0.0f, 0.0f, 0.0f);
inline const FLinearColor FLinearColor::Red(1.0f, 0.0f, 0.0f);
inline const FLinearColor FLinearColor::Green(0.0f, 1.0f, 0.0f);
inline const FLinearColor FLinearColor::Blue(0.0f, 0.0f, 1.0f);
inline const FLinearColor FLinearColor::Yellow(1.0f, 1.0f, 0.0f);

/*
 * Checks the byte colour and the float colour and the conversions between them. Hex text becomes a
 * byte colour, which becomes a linear one through the 2.2 power, the sRGB curve or a plain
 * division by 255. The way back rounds down, so several expected bytes sit one below the nearest
 * value. The HSV tests reuse the linear colour type, with hue in degrees in R, saturation in G and
 * value in B.
 */
#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(Color, MemberOrderIsBgra)
{
  // Four different bytes show any swap. The constructor takes R, G, B, A, while memory holds B, G,
  // R, A; read as a little-endian integer, that is 0x44112233.
  const FColor Color(0x11, 0x22, 0x33, 0x44);
  uint8 Bytes[4] = {};
  static_assert(sizeof(FColor) == 4);
  std::memcpy(Bytes, &Color, 4);
  EXPECT_EQ(Bytes[0], 0x33);  // B
  EXPECT_EQ(Bytes[1], 0x22);  // G
  EXPECT_EQ(Bytes[2], 0x11);  // R
  EXPECT_EQ(Bytes[3], 0x44);  // A
  EXPECT_EQ(Color.DWColor(), 0x44112233u);
  EXPECT_EQ(FColor(0x44112233u), Color);
  EXPECT_EQ(FColor(), FColor(0, 0, 0, 0));
}

TEST(Color, FromHexAndToHex)
{
  struct FCase
  {
    const TCHAR* Hex;
    FColor Expected;
  };
  // Short forms double each digit, so "f80" is FF 88 00, and a fourth digit is alpha. A wrong
  // length gives all zeros, alpha included: "#12345" has five digits, and "##999999" loses one
  // sign and keeps seven characters. Bad digits in a valid length count as zero, so "zz0000" still
  // gets alpha 255.
  const FCase Cases[] = {
    {u"#999999", FColor(153, 153, 153, 255)},  {u"cccccc", FColor(204, 204, 204, 255)},
    {u"#1A2b3C80", FColor(0x1A, 0x2B, 0x3C, 0x80)}, {u"#f80", FColor(0xFF, 0x88, 0x00, 255)},
    {u"f808", FColor(0xFF, 0x88, 0x00, 0x88)},   {u"#12345", FColor(0, 0, 0, 0)},
    {u"", FColor(0, 0, 0, 0)},                     {u"#", FColor(0, 0, 0, 0)},
    {u"zz0000", FColor(0, 0, 0, 255)},             {u"##999999", FColor(0, 0, 0, 0)},
  };
  for (const FCase& Case : Cases)
  {
    EXPECT_EQ(FColor::FromHex(Case.Hex), Case.Expected) << ToUtf8(Case.Hex);
  }
  EXPECT_EQ(ToUtf8(FColor(0x1A, 0x2B, 0x3C, 0x80).ToHex()), "1A2B3C80");
  EXPECT_EQ(ToUtf8(FColor::White.ToHex()), "FFFFFFFF");
}

TEST(Color, GammaConversionsGiveKnownValues)
{
  // The gradient colours: "#999999" and "#cccccc" through the 2.2 gamma.
  const FLinearColor Gray99 = FLinearColor::FromPow22Color(FColor::FromHex(TEXT("#999999")));
  // 0x99 is 153, and 153 / 255 = 0.6; 0.6 to the power 2.2 is about 0.3250.
  EXPECT_NEAR(Gray99.R, 0.3250f, 5e-5f);
  EXPECT_NEAR(Gray99.B, 0.3250f, 5e-5f);
  EXPECT_FLOAT_EQ(Gray99.A, 1.0f);
  // The zero tolerance demands that the FColor constructor use exactly the same conversion as
  // FromPow22Color.
  EXPECT_TRUE(FLinearColor(FColor::FromHex(TEXT("#999999"))).Equals(Gray99, 0.0f));
  EXPECT_NEAR(FLinearColor(FColor::FromHex(TEXT("#cccccc"))).G, 0.6121f, 5e-5f);
  EXPECT_EQ(FLinearColor(FColor::Black), FLinearColor(0, 0, 0, 1));
  EXPECT_EQ(FLinearColor(FColor::White), FLinearColor(1, 1, 1, 1));

  // The sRGB curve: 0.5 encoded is 0.2140 linear.
  EXPECT_NEAR(FLinearColor::FromSRGBColor(FColor(128, 128, 128)).R, 0.2158f, 1e-4f);
  // 10 / 255 is about 0.039, below the 0.04045 where the sRGB curve starts, so the straight part
  // with its division by 12.92 applies.
  EXPECT_NEAR(FLinearColor::FromSRGBColor(FColor(10, 10, 10)).R, 10 / 255.0f / 12.92f, 1e-6f);
  // The curve applies to colour but not to alpha: 0.2140 encodes to just under 0.5 and alpha 0.5
  // stays as it is, so all four end at 127.
  EXPECT_EQ(FLinearColor(0.2140f, 0.2140f, 0.2140f, 0.5f).ToFColor(true), FColor(127, 127, 127, 127));
  // Each byte value must survive both round trips. Red and green run in opposite directions, so a
  // mix-up between them would show.
  for (int32 Value = 0; Value < 256; ++Value)
  {
    const FColor Color(static_cast<uint8>(Value), static_cast<uint8>(255 - Value), 0, static_cast<uint8>(Value));
    ASSERT_EQ(FLinearColor::FromSRGBColor(Color).ToFColor(true), Color) << Value;
    ASSERT_EQ(Color.ReinterpretAsLinear().ToFColor(false), Color) << Value;
  }

  // Without sRGB: clamped, times 255.999, rounded down.
  EXPECT_EQ(FLinearColor(1.5f, -1.0f, 0.5f, 1.0f).ToFColor(false), FColor(255, 0, 127, 255));
  // NaN becomes 0, and 0.004 * 255.999 is about 1.02, which rounds down to 1.
  EXPECT_EQ(FLinearColor(std::nanf(""), 0.999f, 0.004f, 0.0f).ToFColor(false), FColor(0, 255, 1, 0));
  // FColor from FLinearColor: power 1/2.2, times 255, truncated.
  EXPECT_EQ(FColor(FLinearColor(0.3250f, 1.0f, 0.0f, 0.5f)), FColor(152, 255, 0, 127));
  EXPECT_EQ(FColor(FLinearColor(2.0f, -1.0f, 0.0f, 9.0f)), FColor(255, 0, 0, 255));
  EXPECT_EQ(FColor(0, 51, 255, 102).ReinterpretAsLinear(), FLinearColor(0.0f, 0.2f, 1.0f, 0.4f));
}

TEST(Color, HsvConversions)
{
  struct FCase
  {
    FLinearColor Rgb;
    FLinearColor Hsv;
  };
  // For (1, 0.5, 0) the hue is 60 * 0.5 = 30. For (0.2, 0.4, 0.4) the value is the maximum 0.4 and
  // the saturation (0.4 - 0.2) / 0.4 = 0.5. Greys have no hue and report 0.
  const FCase Cases[] = {
    {FLinearColor(1, 0, 0, 1), FLinearColor(0, 1, 1, 1)},
    {FLinearColor(0, 1, 0, 0.5f), FLinearColor(120, 1, 1, 0.5f)},
    {FLinearColor(0, 0, 1, 1), FLinearColor(240, 1, 1, 1)},
    {FLinearColor(1, 0, 1, 1), FLinearColor(300, 1, 1, 1)},
    {FLinearColor(0.5f, 0.5f, 0.5f, 1), FLinearColor(0, 0, 0.5f, 1)},
    {FLinearColor(0, 0, 0, 1), FLinearColor(0, 0, 0, 1)},
    {FLinearColor(1, 0.5f, 0, 1), FLinearColor(30, 1, 1, 1)},
    {FLinearColor(0.2f, 0.4f, 0.4f, 1), FLinearColor(180, 0.5f, 0.4f, 1)},
  };
  for (const FCase& Case : Cases)
  {
    EXPECT_TRUE(Case.Rgb.LinearRGBToHSV().Equals(Case.Hsv, 1e-4f)) << ToUtf8(Case.Rgb.LinearRGBToHSV().ToString());
    EXPECT_TRUE(Case.Hsv.HSVToLinearRGB().Equals(Case.Rgb, 1e-5f)) << ToUtf8(Case.Hsv.HSVToLinearRGB().ToString());
  }
  // Hues outside [0, 360) wrap instead of picking a sector that does not exist.
  EXPECT_TRUE(FLinearColor(480, 1, 1, 1).HSVToLinearRGB().Equals(FLinearColor(0, 1, 0, 1), 1e-5f));
  EXPECT_TRUE(FLinearColor(-120, 1, 1, 1).HSVToLinearRGB().Equals(FLinearColor(0, 0, 1, 1), 1e-5f));
  EXPECT_TRUE(FLinearColor(360, 1, 1, 1).HSVToLinearRGB().Equals(FLinearColor(1, 0, 0, 1), 1e-5f));
  // A NaN hue is taken as 0, which gives red.
  EXPECT_TRUE(FLinearColor(std::nanf(""), 1, 1, 1).HSVToLinearRGB().Equals(FLinearColor(1, 0, 0, 1), 1e-5f));
  // The sky colour default: hue 1 degree, full saturation and value.
  const FLinearColor Sky = FLinearColor(1, 1, 1, 1).HSVToLinearRGB();
  EXPECT_NEAR(Sky.R, 1.0f, 1e-6f);
  // Green rises from 0 to 1 over the first 60 degrees, so one degree gives 1 / 60.
  EXPECT_NEAR(Sky.G, 1.0f / 60.0f, 1e-6f);

  // Saturation 0 is left out because a grey loses its hue and could not come back. The step 7.5 is
  // exact in binary, so the sum gathers no rounding error.
  for (float Hue = 0; Hue < 360; Hue += 7.5f)
  {
    for (float Saturation : {0.25f, 1.0f})
    {
      const FLinearColor Hsv(Hue, Saturation, 0.8f, 1);
      const FLinearColor Back = Hsv.HSVToLinearRGB().LinearRGBToHSV();
      ASSERT_TRUE(Back.Equals(Hsv, 1e-3f)) << Hue << " " << Saturation;
    }
  }
}

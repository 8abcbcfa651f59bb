// The gradient strips: the recorded paint (stops, layers, gamma, draw effect, alpha background) for
// one, two and seven colours, and bound colours read again at every paint.
#include "SARComplexGradient.h"
#include "SARSimpleGradient.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// Not zero, so a strip that ignored the layer handed in and counted from a fixed one would fail
// the layer checks.
constexpr int32 GivenLayer = 7;
const FVector2D StripSize(120.0f, 12.0f);

struct FPainted
{
  int32 Result = 0;
  TArray<FSlateDrawElement> Elements;

  // Returns the first element of the type, or null if none was painted. The pointer reaches into
  // Elements, so it is valid only while this object lives and its array is unchanged.
  const FSlateDrawElement* Find(FSlateDrawElement::EElementType Type) const
  {
    for (const FSlateDrawElement& Element : Elements)
    {
      if (Element.GetElementType() == Type)
      {
        return &Element;
      }
    }
    return nullptr;
  }
};

// Paints the strip outside any window, offset by (10, 20): with a size of 120 by 12 its rectangle
// runs from (10, 20) to (130, 32), which the tests expect. The clip rectangle is far larger, so it
// cuts nothing off. The elements are copied out because the list is local.
FPainted PaintStrip(const SWidget& Strip, bool bParentEnabled = true)
{
  FPainted Painted;
  FSlateWindowElementList List;
  const FGeometry Geometry = FGeometry::MakeRoot(StripSize, FVector2D(10.0f, 20.0f));
  Painted.Result = Strip.Paint(FPaintArgs(0.0, 0.0f), Geometry, FSlateRect(0.0f, 0.0f, 1000.0f, 1000.0f), List, GivenLayer,
                               FWidgetStyle(), bParentEnabled);
  Painted.Elements = List.GetDrawElements();
  return Painted;
}

// Positions get a tolerance because they may come from a division, such as sixths of the strip;
// colours must match exactly.
void ExpectStop(const FSlateGradientStop& Stop, const FVector2D& Position, const FLinearColor& Color)
{
  EXPECT_NEAR(Stop.Position.X, Position.X, 1e-4f);
  EXPECT_NEAR(Stop.Position.Y, Position.Y, 1e-4f);
  EXPECT_EQ(Stop.Color, Color);
}

TArray<FLinearColor> HueStops()
{
  TArray<FLinearColor> Colors;
  for (int32 Index = 0; Index < 7; ++Index)
  {
    // The channels hold hue, saturation and value before the conversion. The hues are 0, 60, 120,
    // 180, 240 and 300; index 6 wraps to 0, so the last colour equals the first bit for bit.
    Colors.Add(FLinearColor(60.0f * (Index % 6), 1.0f, 1.0f, 1.0f).HSVToLinearRGB());
  }
  return Colors;
}

TEST(GradientStrips, ASimpleStripRunsFromStartToEndWithoutGammaAndFollowsItsGetters)
{
  const TSharedRef<SWidget> DefaultStrip = SNew(SARSimpleGradient);
  const FPainted Default = PaintStrip(*DefaultStrip);
  EXPECT_EQ(Default.Result, GivenLayer + 1);
  ASSERT_EQ(Default.Elements.Num(), 1);
  const FSlateDrawElement& Gradient = Default.Elements[0];
  EXPECT_EQ(Gradient.GetElementType(), FSlateDrawElement::ET_Gradient);
  EXPECT_EQ(Gradient.GetLayer(), GivenLayer + 1);
  EXPECT_FALSE(Gradient.IsGammaCorrected());
  EXPECT_EQ(Gradient.GetGradientType(), Orient_Vertical);
  EXPECT_EQ(Gradient.GetDrawEffects(), ESlateDrawEffect::None);
  EXPECT_EQ(Gradient.GetRect(), FSlateRect(10.0f, 20.0f, 130.0f, 32.0f));
  ASSERT_EQ(Gradient.GetGradientStops().Num(), 2);
  ExpectStop(Gradient.GetGradientStops()[0], FVector2D(0.0f, 0.0f), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
  ExpectStop(Gradient.GetGradientStops()[1], StripSize, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));

  // Saturation 0 and value 0.5 make a grey. The lambda holds a reference to this variable, so
  // raising the saturation to 1 below turns the same bound colour into (0, 0.5, 0), green at hue
  // 120, without touching the strip.
  FLinearColor Hsv(120.0f, 0.0f, 0.5f, 1.0f);
  const TSharedRef<SARSimpleGradient> Bound =
      SNew(SARSimpleGradient).StartColor_Lambda([&Hsv] { return Hsv.HSVToLinearRGB(); }).EndColor(FLinearColor(FColor::FromHex(u"#cccccc")));
  EXPECT_EQ(PaintStrip(*Bound).Elements[0].GetGradientStops()[0].Color, Hsv.HSVToLinearRGB());
  Hsv.G = 1.0f;
  const FPainted Again = PaintStrip(*Bound);
  EXPECT_EQ(Again.Elements[0].GetGradientStops()[0].Color, FLinearColor(0.0f, 0.5f, 0.0f, 1.0f)) << "the getter is read at each paint";
  // 0xcc is 204 / 255 = 0.8, and 0.8 to the power 2.2 is about 0.6121, so the hex colour arrives
  // converted to linear.
  EXPECT_NEAR(Again.Elements[0].GetGradientStops()[1].Color.R, 0.6121f, 1e-4f);
}

TEST(GradientStrips, ComplexStripsOfOneTwoAndSevenColoursAreEvenlySpacedWithGamma)
{
  const FLinearColor Grey(0.5f, 0.5f, 0.5f, 1.0f);
  struct FCase
  {
    const char* Name;
    TArray<FLinearColor> Colors;
    TArray<FVector2D> Positions;
  };
  const FCase Cases[] = {
      // One colour fills the strip: it has no spacing to divide by.
      {"one", {Grey}, {FVector2D(0.0f, 0.0f), StripSize}},
      {"two", {FLinearColor::Black, FLinearColor::White}, {FVector2D(0.0f, 0.0f), StripSize}},
      {"seven", HueStops(), {}},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    const TSharedRef<SWidget> Strip = SNew(SARComplexGradient).GradientColors(Case.Colors);
    const FPainted Painted = PaintStrip(*Strip);
    EXPECT_EQ(Painted.Result, GivenLayer + 1);
    const FSlateDrawElement* Gradient = Painted.Find(FSlateDrawElement::ET_Gradient);
    ASSERT_NE(Gradient, nullptr);
    EXPECT_EQ(Gradient->GetLayer(), GivenLayer + 1);
    EXPECT_TRUE(Gradient->IsGammaCorrected());
    const TArray<FSlateGradientStop>& Stops = Gradient->GetGradientStops();
    if (Case.Positions.Num() > 0)
    {
      ASSERT_EQ(Stops.Num(), Case.Positions.Num());
      for (int32 Index = 0; Index < Stops.Num(); ++Index)
      {
        // A single colour still gives two stops, so stop 1 is clamped to colour 0; with two
        // colours the clamp changes nothing.
        ExpectStop(Stops[Index], Case.Positions[Index], Case.Colors[FMath::Min(Index, Case.Colors.Num() - 1)]);
      }
    }
    else
    {
      ASSERT_EQ(Stops.Num(), 7);
      for (int32 Index = 0; Index < 7; ++Index)
      {
        SCOPED_TRACE(Index);
        // Seven stops leave six gaps: stop 3 lies at 3 / 6 of the strip, (60, 6), and stop 6 at
        // its far corner.
        ExpectStop(Stops[Index], StripSize * (Index / 6.0f), Case.Colors[Index]);
      }
      EXPECT_EQ(Stops[6].Color, Stops[0].Color) << "the hue ramp ends on red again";
    }
  }
}

TEST(GradientStrips, AlphaBackgroundAndDisabledEffectOnBothStrips)
{
  struct FCase
  {
    const char* Name;
    bool bAlpha;
    bool bSelfEnabled;
    bool bParentEnabled;
  };
  // The self-disabled case also has the alpha background, so the effect is checked on the box as
  // well as on the gradient. Either the strip or its parent being disabled is enough for the
  // effect.
  const FCase Cases[] = {{"plain", false, true, true},
                         {"alpha", true, true, true},
                         {"self disabled", true, false, true},
                         {"parent disabled", false, true, false}};
  for (const FCase& Case : Cases)
  {
    // The complex strip gets no colours here, so these cases also cover its empty array: the
    // returned layer and the background must not depend on there being stops.
    const TSharedRef<SWidget> Strips[] = {SNew(SARSimpleGradient).HasAlphaBackground(Case.bAlpha).IsEnabled(Case.bSelfEnabled),
                                          SNew(SARComplexGradient).HasAlphaBackground(Case.bAlpha).IsEnabled(Case.bSelfEnabled)};
    for (int32 Kind = 0; Kind < 2; ++Kind)
    {
      const TSharedRef<SWidget>& Strip = Strips[Kind];
      SCOPED_TRACE(std::string(Case.Name) + (Kind == 0 ? " simple" : " complex"));
      const FPainted Painted = PaintStrip(*Strip, Case.bParentEnabled);
      EXPECT_EQ(Painted.Result, GivenLayer + 1) << "also for an empty colour array";
      const ESlateDrawEffect::Type Effect =
          Case.bSelfEnabled && Case.bParentEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
      for (const FSlateDrawElement& Element : Painted.Elements)
      {
        EXPECT_EQ(Element.GetDrawEffects(), Effect);
      }
      const FSlateDrawElement* Box = Painted.Find(FSlateDrawElement::ET_Box);
      ASSERT_EQ(Box != nullptr, Case.bAlpha);
      if (Box != nullptr)
      {
        // The background takes the layer handed in and the gradient the next one, so the gradient
        // covers it.
        EXPECT_EQ(Box->GetLayer(), GivenLayer);
        EXPECT_EQ(Box->GetBrushSource(), FCoreStyle::Get().GetBrush("ColorPicker.AlphaBackground"));
        EXPECT_EQ(Box->GetRect(), FSlateRect(10.0f, 20.0f, 130.0f, 32.0f));
      }
    }
  }
}
}  // namespace

// Style sets, the style registry, widget style lookups and the layer's default styles.
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// Plain style sets are filled in code here, without assets, and checked through the registry,
// through typed lookups and through the core style. Missing entries are expected to yield shared
// fallback objects rather than null, which the tests prove by comparing addresses. Registered sets
// are local variables, so a test has to unregister them before it returns.
TEST(SlateStyleTest, ASecondSetUnderARegisteredNameIsRefusedUntilTheFirstIsRemoved)
{
  FSlateStyleSet First("GlobalStylesAsset");
  FSlateStyleSet Second("GlobalStylesAsset");
  ASSERT_TRUE(FSlateStyleRegistry::RegisterSlateStyle(First));
  EXPECT_FALSE(FSlateStyleRegistry::RegisterSlateStyle(Second));
  EXPECT_EQ(FSlateStyleRegistry::FindSlateStyle("GlobalStylesAsset"), &First);

  EXPECT_TRUE(FSlateStyleRegistry::UnRegisterSlateStyle(FName("GlobalStylesAsset")));
  // The name is already gone, so a second removal reports false instead of failing harder.
  EXPECT_FALSE(FSlateStyleRegistry::UnRegisterSlateStyle(FName("GlobalStylesAsset")));
  EXPECT_EQ(FSlateStyleRegistry::FindSlateStyle("GlobalStylesAsset"), nullptr);
  EXPECT_TRUE(FSlateStyleRegistry::RegisterSlateStyle(Second));
  // The registry keeps a pointer to the set, and Second dies at the end of this scope.
  FSlateStyleRegistry::UnRegisterSlateStyle(Second);
}

TEST(SlateStyleTest, GetWidgetStyleGivesTheStoredStyleOrTheTypesDefaultWhenMissingOrOfAnotherType)
{
  FSlateStyleSet Set("Panels");
  const FSlateImageBrush Tip(FName("Blueprints/Tip.png"), FVector2D(40.0f, 20.0f));
  // Styles are passed by value, while the brush below is a heap pointer that the style set takes
  // over.
  Set.Set("Close", FButtonStyle().SetNormal(Tip));
  Set.Set("Tip", new FSlateBrush(Tip));

  EXPECT_EQ(Set.GetWidgetStyle<FButtonStyle>("Close").Normal, Tip);
  EXPECT_EQ(&Set.GetWidgetStyle<FButtonStyle>("Nothing"), &FButtonStyle::GetDefault());
  EXPECT_EQ(&Set.GetWidgetStyle<FButtonStyle>("Nothing"), &Set.GetWidgetStyle<FButtonStyle>("Other")) << "the same default each time";
  // "Close" exists, but as a button style; the requested type has to match as well as the name.
  EXPECT_EQ(&Set.GetWidgetStyle<FCheckBoxStyle>("Close"), &FCheckBoxStyle::GetDefault());
  EXPECT_EQ(Set.GetWidgetStyle<FButtonStyle>("Close").GetTypeName(), FName("FButtonStyle"));

  EXPECT_EQ(*Set.GetBrush("Tip"), Tip);
  // A missing brush is a real object that draws nothing, so callers can dereference the result
  // without a null check.
  EXPECT_EQ(Set.GetBrush("Missing"), ISlateStyle::GetNoBrush());
  EXPECT_EQ(Set.GetBrush("Missing")->DrawAs, ESlateBrushDrawType::NoDrawType);
}

TEST(SlateStyleTest, TheCoreStyleHoldsTheComboBoxAndSpinBoxDefaultsWithImagesUnderItsContentRoot)
{
  const ISlateStyle& Core = FCoreStyle::Get();
  const FComboBoxStyle& Combo = Core.GetWidgetStyle<FComboBoxStyle>("ComboBox");
  // A different address from the default proves that the core style holds an entry of its own.
  EXPECT_NE(&Combo, &FComboBoxStyle::GetDefault());
  EXPECT_EQ(Combo.ComboButtonStyle.ButtonStyle.Normal.GetResourceName(), FName("Slate/Common/Button.png"));
  const FSpinBoxStyle& Spin = Core.GetWidgetStyle<FSpinBoxStyle>("SpinBox");
  EXPECT_NE(&Spin, &FSpinBoxStyle::GetDefault());
  EXPECT_EQ(Spin.BackgroundBrush.GetResourceName(), FName("Slate/Common/Spinbox.png"));
  TArray<const FSlateBrush*> Brushes;
  Spin.GetResources(Brushes);
  // GetResources appends pointers to brushes inside the style, so they are valid only as long as
  // it is.
  EXPECT_EQ(Brushes.Num(), 5);
  EXPECT_NE(Core.GetBrush("SpinBox.Background"), ISlateStyle::GetNoBrush());
}
}  // namespace

#include "CoreTestPrinters.h"

#include <gtest/gtest.h>

#define LOCTEXT_NAMESPACE "TextTest"

TEST(Text, HoldsItsStringAndShareableCopies)
{
  const FText Title = FText::FromString(TEXT("Lumarelle VR 2.1"));
  EXPECT_EQ(ToUtf8(Title.ToString()), "Lumarelle VR 2.1");
  EXPECT_FALSE(Title.IsEmpty());
  FText Copy = Title;
  EXPECT_TRUE(Copy.EqualTo(Title));
  EXPECT_FALSE(Title.EqualTo(FText::FromString(TEXT("lumarelle vr 2.1"))));  // case counts
  const FText Moved = std::move(Copy);
  EXPECT_EQ(ToUtf8(Copy.ToString()), "Lumarelle VR 2.1");  // a moved-from text stays usable
  EXPECT_TRUE(FText().IsEmpty());
  EXPECT_TRUE(FText::GetEmpty().IsEmpty());
  EXPECT_TRUE(FText::GetEmpty().EqualTo(FText::FromString(FString())));
}

TEST(Text, LocalisedTextMacrosGiveTheirLiteral)
{
  const FText Saved = NSLOCTEXT("TextTest", "ScreenshotSavedAs", "High resolution screenshot saved as");
  EXPECT_EQ(ToUtf8(Saved.ToString()), "High resolution screenshot saved as");
  const FText Empty = LOCTEXT("EmptyLevel", "读取地图名称为空！");
  EXPECT_EQ(ToUtf8(Empty.ToString()), "读取地图名称为空！");
  EXPECT_EQ(Empty.ToString().Len(), 9);
}

#undef LOCTEXT_NAMESPACE

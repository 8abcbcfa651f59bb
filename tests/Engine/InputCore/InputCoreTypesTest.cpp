// Keys: the built-in ones and their kinds, and keys other modules add.
#include "InputCoreTypes.h"

#include <gtest/gtest.h>

namespace
{
TEST(InputCoreTypesTest, BuiltInKeysKnowTheirKind)
{
  struct FCase
  {
    FKey Key;
    bool bMouseButton;
    bool bModifier;
    bool bAxis;
  };
  const FCase Cases[] = {
      {EKeys::LeftMouseButton, true, false, false}, {EKeys::RightMouseButton, true, false, false}, {EKeys::LeftShift, false, true, false},
      {EKeys::RightAlt, false, true, false},        {EKeys::Escape, false, false, false},          {EKeys::MouseX, false, false, true},
  };
  for (const FCase& Case : Cases)
  {
    EXPECT_TRUE(Case.Key.IsValid()) << ToUtf8(Case.Key.ToString());
    EXPECT_EQ(Case.Key.IsMouseButton(), Case.bMouseButton) << ToUtf8(Case.Key.ToString());
    EXPECT_EQ(Case.Key.IsModifierKey(), Case.bModifier) << ToUtf8(Case.Key.ToString());
    EXPECT_EQ(Case.Key.IsFloatAxis(), Case.bAxis) << ToUtf8(Case.Key.ToString());
  }
  EXPECT_EQ(EKeys::LeftMouseButton.GetDisplayName().ToString(), FString(u"Left Mouse Button"));
}

TEST(InputCoreTypesTest, KeysCompareByNameWithoutCaseAndUnknownOnesAreInvalid)
{
  EXPECT_EQ(FKey("escape"), EKeys::Escape);
  EXPECT_FALSE(EKeys::Invalid.IsValid());
  EXPECT_FALSE(FKey("NoSuchKey").IsValid());
  EXPECT_FALSE(FKey("NoSuchKey").IsMouseButton());
}

TEST(InputCoreTypesTest, AddedKeysBecomeKnown)
{
  const FKey W("W");
  EXPECT_FALSE(W.IsValid());
  EKeys::AddKey(FKeyDetails(W, FText::FromString(FString(u"W"))));
  EXPECT_TRUE(W.IsValid());
  TArray<FKey> All;
  EKeys::GetAllKeys(All);
  EXPECT_TRUE(All.Contains(W));
  EXPECT_TRUE(All.Contains(EKeys::SpaceBar));
}
}  // namespace

// Keys: which keys are known, and what kind of key each is.
#include "InputCoreTypes.h"

#include "Containers/StringConv.h"

#include <gtest/gtest.h>

namespace
{
// Every predicate is checked for false as well as true, so a key that answered to two kinds would
// fail. Escape has all three flags false: valid, yet none of these kinds.
TEST(InputCoreTypesTest, KeysKnowTheirKind)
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
}

// An unknown name still builds a key that can be asked questions; it answers false instead of
// failing.
TEST(InputCoreTypesTest, KeysCompareByNameWithoutCaseAndUnknownOnesAreInvalid)
{
  EXPECT_EQ(FKey(u"escape"), EKeys::Escape);
  EXPECT_FALSE(EKeys::Invalid.IsValid());
  // A default-built key equals EKeys::Invalid, so either form can stand for no key.
  EXPECT_EQ(EKeys::Invalid, FKey());
  EXPECT_FALSE(FKey(u"NoSuchKey").IsValid());
  EXPECT_FALSE(FKey(u"NoSuchKey").IsModifierKey());
}
}  // namespace

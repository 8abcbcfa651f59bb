/*
 * Checks an attribute that holds either a fixed value or a getter delegate run on reads. The
 * slider panel supplies a getter whose row is bound as payload, so one member serves several
 * attributes. The last test binds it in three ways, reads it, changes the data and then destroys
 * the panel, so its later expectations depend on which attributes were read before.
 */
#include "Misc/Attribute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/** A slider panel: one const getter serves every row, the row comes as payload. */
class FSliderPanel : public TSharedFromThis<FSliderPanel>
{
public:
  float GetRowValue(int32 Row) const
  {
    ++Reads;
    return Values[Row];
  }
  // Here this is a pointer to const, so Create has to accept a const object together with a const
  // member.
  TAttribute<float> MakeRowAttribute(int32 Row) const { return TAttribute<float>::Create(this, &FSliderPanel::GetRowValue, Row); }

  std::vector<float> Values{0.25f, 0.5f, 0.75f};
  mutable int32 Reads = 0;
};
}  // namespace

TEST(Attribute, HoldsAValueUntilBoundAndAValueSetDropsTheGetter)
{
  TAttribute<std::string> Unset;
  EXPECT_FALSE(Unset.IsSet());
  EXPECT_EQ(Unset.Get(), "");
  EXPECT_EQ(Unset.Get("fallback"), "fallback");

  TAttribute<std::string> Text = "label";  // implicit, as widget arguments are written
  EXPECT_TRUE(Text.IsSet());
  EXPECT_FALSE(Text.IsBound());
  EXPECT_EQ(Text.Get("fallback"), "label");

  int32 Calls = 0;
  Text.Bind(TAttribute<std::string>::FGetter::CreateLambda([&Calls] { return "call " + std::to_string(++Calls); }));
  EXPECT_TRUE(Text.IsBound());
  EXPECT_EQ(Text.Get(), "call 1");
  EXPECT_EQ(Text.Get(), "call 2") << "a bound attribute runs its getter on every read";

  Text.Set("fixed");
  EXPECT_FALSE(Text.IsBound());
  EXPECT_EQ(Text.Get(), "fixed");
  EXPECT_EQ(Calls, 2);
}

TEST(Attribute, CreateBindsAMemberWithPayloadAndKeepsTheLastValueWhenTheObjectGoes)
{
  TSharedPtr<FSliderPanel> Panel = MakeShared<FSliderPanel>();
  const struct
  {
    const char* Name;
    TAttribute<float> Attribute;
    float Expected;
  } Cases[] = {
      {"getter delegate", TAttribute<float>::Create(TAttribute<float>::FGetter::CreateSP(Panel.ToSharedRef(), &FSliderPanel::GetRowValue, 0)), 0.25f},
      {"shared reference", TAttribute<float>::Create(Panel.ToSharedRef(), &FSliderPanel::GetRowValue, 1), 0.5f},
      {"this in a const member", Panel->MakeRowAttribute(2), 0.75f},
  };
  for (const auto& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    EXPECT_TRUE(Case.Attribute.IsSet());
    EXPECT_TRUE(Case.Attribute.IsBound());
    EXPECT_FLOAT_EQ(Case.Attribute.Get(), Case.Expected);
  }
  EXPECT_TRUE(Panel.IsUnique()) << "attributes hold their getter's object weakly";

  // Only the second attribute is read after this change, so it alone picks up new data: its last
  // value becomes 0.1.
  Panel->Values = {0.0f, 0.1f, 0.2f};
  const int32 ReadsBefore = Panel->Reads;
  EXPECT_FLOAT_EQ(Cases[1].Attribute.Get(), 0.1f);
  EXPECT_EQ(Panel->Reads, ReadsBefore + 1);

  Panel.Reset();
  for (const auto& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    EXPECT_FALSE(Case.Attribute.IsBound());
    EXPECT_TRUE(Case.Attribute.IsSet());
  }
  // With the panel gone, Get returns what each attribute last read: 0.1 for row 1, but still 0.75
  // for row 2, which was not read after the change to 0.2.
  EXPECT_FLOAT_EQ(Cases[1].Attribute.Get(), 0.1f);
  EXPECT_FLOAT_EQ(Cases[2].Attribute.Get(), 0.75f);
}

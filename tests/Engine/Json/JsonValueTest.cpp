/*
 * Checks how JSON values of each kind convert to number, string, bool, array and object, and what
 * is logged when they cannot. ConversionTable pairs a value with the result expected of every
 * conversion, and one loop puts each row through TryGet* and then As*. The rows share one log
 * capture, drained after every conversion so that a line counts against the conversion that caused
 * it. A second test covers the text of numbers, which has to be both exact and as short as
 * possible.
 */
#include "JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// One value and what each conversion gives; nullopt (or false) where the conversion fails.
struct FConversionCase
{
  std::string Name;
  TSharedPtr<FJsonValue> Value;
  std::optional<double> Number;
  std::optional<std::u16string> String;
  // Presence and value are separate answers: the text FALSE holds false, meaning it converts,
  // while the text yes holds nothing.
  std::optional<bool> Bool;
  bool bArray = false;
  bool bObject = false;
};

TSharedPtr<FJsonValue> Str(const TCHAR* Text) { return MakeShared<FJsonValueString>(FString(Text)); }
TSharedPtr<FJsonValue> Num(double Number) { return MakeShared<FJsonValueNumber>(Number); }
TSharedPtr<FJsonValue> Bool(bool Value) { return MakeShared<FJsonValueBoolean>(Value); }

std::vector<FConversionCase> ConversionTable()
{
  // The one element matters: the test expects a length of 1 here, which tells this array from the
  // empty one a failed AsArray gives.
  const TSharedPtr<FJsonValue> Array =
    MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{Num(1)});
  const TSharedPtr<FJsonValue> Object = MakeShared<FJsonValueObject>(MakeShared<FJsonObject>());
  // Rows may stop early because the last two flags default to false; the object row spells out
  // false for bArray to reach bObject.
  return {
    // Strings: a number only when the whole text is numeric, a bool only for true and false.
    {"text", Str(u"abc"), std::nullopt, u"abc", std::nullopt},
    {"empty text", Str(u""), std::nullopt, u"", std::nullopt},
    {"decimal text", Str(u"12.5"), 12.5, u"12.5", std::nullopt},
    {"signed text", Str(u"-3"), -3.0, u"-3", std::nullopt},
    {"text with a leading space", Str(u" 3"), std::nullopt, u" 3", std::nullopt},
    {"text with a unit", Str(u"3px"), std::nullopt, u"3px", std::nullopt},
    {"exponent text", Str(u"1e5"), std::nullopt, u"1e5", std::nullopt},
    {"lone sign", Str(u"-"), std::nullopt, u"-", std::nullopt},
    {"lone point", Str(u"."), std::nullopt, u".", std::nullopt},
    {"true text", Str(u"true"), std::nullopt, u"true", true},
    {"FALSE text", Str(u"FALSE"), std::nullopt, u"FALSE", false},
    {"yes text", Str(u"yes"), std::nullopt, u"yes", std::nullopt},
    {"digit text", Str(u"1"), 1.0, u"1", std::nullopt},
    // Numbers: the shortest exact decimal; non-zero is true.
    {"integer", Num(3), 3.0, u"3", true},
    {"zero", Num(0), 0.0, u"0", false},
    {"negative zero", Num(-0.0), -0.0, u"-0", false},
    {"tenth", Num(0.1), 0.1, u"0.1", true},
    {"widened float", Num(static_cast<double>(0.3f)), static_cast<double>(0.3f), u"0.30000001192092896", true},
    {"large integer", Num(123456789012.0), 123456789012.0, u"123456789012", true},
    {"1e20", Num(1e20), 1e20, u"100000000000000000000", true},
    {"1e21", Num(1e21), 1e21, u"1e+21", true},
    {"millionth", Num(0.000001), 0.000001, u"0.000001", true},
    {"1e-7", Num(1e-7), 1e-7, u"1e-7", true},
    {"negative with exponent", Num(-1.5e300), -1.5e300, u"-1.5e+300", true},
    // Booleans.
    {"true", Bool(true), 1.0, u"true", true},
    {"false", Bool(false), 0.0, u"false", false},
    // Null, arrays and objects convert to nothing else.
    {"null", MakeShared<FJsonValueNull>(), std::nullopt, std::nullopt, std::nullopt},
    {"array", Array, std::nullopt, std::nullopt, std::nullopt, true},
    {"object", Object, std::nullopt, std::nullopt, std::nullopt, false, true},
  };
}

// None, like a value outside the enum, leaves the switch and gives the text after it.
std::string KindName(EJson Type)
{
  switch (Type)
  {
    case EJson::Null: return "Null";
    case EJson::String: return "String";
    case EJson::Number: return "Number";
    case EJson::Boolean: return "Boolean";
    case EJson::Array: return "Array";
    case EJson::Object: return "Object";
    case EJson::None: break;
  }
  return "None";
}

// For the text abc read as a number this gives: Json Value of type 'String' used as a 'Number'.
std::string UsedAs(const FJsonValue& Value, const char* As)
{
  return "Json Value of type '" + KindName(Value.Type) + "' used as a '" + As + "'.";
}
}  // namespace

// Every value kind against every conversion: TryGet* tells whether it converts and gives the
// value; As* gives the same value, or the default with one error line when it does not convert.
TEST(JsonValue, ConversionTable)
{
  FLogCapture Capture("LogJson");
  for (const FConversionCase& Case : ConversionTable())
  {
    SCOPED_TRACE(Case.Name);
    const FJsonValue& Value = *Case.Value;

    // 42 differs from the 0 that a failed AsNumber returns, so a TryGetNumber that wrote a default
    // would show.
    double Number = 42.0;
    ASSERT_EQ(Value.TryGetNumber(Number), Case.Number.has_value());
    // Called once, ahead of both branches: a failing pair must log exactly one line, so
    // TryGetNumber has to stay silent and a second As* call would break the match.
    const double AsNumber = Value.AsNumber();
    if (Case.Number)
    {
      EXPECT_EQ(Number, *Case.Number);
      // -0.0 compares equal to 0.0, so only the sign bit shows that negative zero kept its sign.
      EXPECT_EQ(std::signbit(Number), std::signbit(*Case.Number));
      EXPECT_EQ(AsNumber, *Case.Number);
      EXPECT_TRUE(Capture.TakeTexts().empty());
    }
    else
    {
      EXPECT_EQ(Number, 42.0) << "a failed conversion leaves its output alone";
      EXPECT_EQ(AsNumber, 0.0);
      EXPECT_EQ(Capture.TakeTexts(), std::vector<std::string>{UsedAs(Value, "Number")});
    }

    FString String = TEXT("untouched");
    ASSERT_EQ(Value.TryGetString(String), Case.String.has_value());
    const FString AsString = Value.AsString();
    if (Case.String)
    {
      EXPECT_TRUE(String.Equals(FString(Case.String->c_str()))) << ToUtf8(String);
      EXPECT_TRUE(AsString.Equals(String));
      EXPECT_TRUE(Capture.TakeTexts().empty());
    }
    else
    {
      EXPECT_EQ(String, FString(TEXT("untouched")));
      EXPECT_TRUE(AsString.IsEmpty());
      EXPECT_EQ(Capture.TakeTexts(), std::vector<std::string>{UsedAs(Value, "String")});
    }

    // Starts as true because a failed AsBool gives false; the two outcomes stay distinguishable.
    bool Bool = true;
    ASSERT_EQ(Value.TryGetBool(Bool), Case.Bool.has_value());
    const bool AsBool = Value.AsBool();
    if (Case.Bool)
    {
      EXPECT_EQ(Bool, *Case.Bool);
      EXPECT_EQ(AsBool, *Case.Bool);
      EXPECT_TRUE(Capture.TakeTexts().empty());
    }
    else
    {
      EXPECT_TRUE(Bool);
      EXPECT_FALSE(AsBool);
      EXPECT_EQ(Capture.TakeTexts(), std::vector<std::string>{UsedAs(Value, "Boolean")});
    }

    const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
    ASSERT_EQ(Value.TryGetArray(Array), Case.bArray);
    const int32 AsArrayNum = Value.AsArray().Num();
    if (Case.bArray)
    {
      EXPECT_EQ(AsArrayNum, 1);
      // Equal addresses show that both calls hand out the same array, not copies. The extra
      // AsArray call adds no log line, as the conversion succeeds.
      EXPECT_EQ(&Value.AsArray(), Array);
      EXPECT_TRUE(Capture.TakeTexts().empty());
    }
    else
    {
      EXPECT_EQ(Array, nullptr);
      EXPECT_EQ(AsArrayNum, 0);
      EXPECT_EQ(Capture.TakeTexts(), std::vector<std::string>{UsedAs(Value, "Array")});
    }

    const TSharedPtr<FJsonObject>* Object = nullptr;
    ASSERT_EQ(Value.TryGetObject(Object), Case.bObject);
    const bool bAsObjectValid = Value.AsObject().IsValid();
    EXPECT_EQ(bAsObjectValid, Case.bObject);
    // For objects only the number of lines is checked, not their wording.
    EXPECT_EQ(Capture.TakeTexts().size(), Case.bObject ? 0u : 1u);
  }
}

// The number text is the shortest that reads back as the same double, at the edges too.
TEST(JsonValue, NumberTextReadsBackExactly)
{
  // 9007199254740993 is 2^53 + 1, which no double can hold, so the value tested is
  // 9007199254740992. 5e-324 is the smallest subnormal, and 0.1 + 0.2 needs 17 digits.
  const double Numbers[] = {0.1 + 0.2, 5e-324, DBL_MIN, DBL_MAX, 9007199254740993.0, 1.0 / 3.0, -2.5e-8,
                            123.456, 1e22, 4.35, 100.0};
  for (const double Number : Numbers)
  {
    const std::string Text = ToUtf8(JsonText::ShortestNumberText(Number));
    SCOPED_TRACE(Text);
    EXPECT_EQ(std::strtod(Text.c_str(), nullptr), Number);
  }
  // Reading back would also accept longer text, such as 4.9406564584124654e-324 for 5e-324, so
  // exact strings pin the shortest form.
  EXPECT_EQ(ToUtf8(JsonText::ShortestNumberText(0.1 + 0.2)), "0.30000000000000004");
  EXPECT_EQ(ToUtf8(JsonText::ShortestNumberText(100.0)), "100");
  EXPECT_EQ(ToUtf8(JsonText::ShortestNumberText(5e-324)), "5e-324");
}

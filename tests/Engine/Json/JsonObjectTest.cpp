#include "JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> FieldNames(const FJsonObject& Object)
{
  std::vector<std::string> Names;
  for (const auto& Field : Object.Values)
  {
    Names.push_back(ToUtf8(Field.Key));
  }
  return Names;
}
}  // namespace

// Fields keep the order they were first set in; names compare without case, and setting a
// field again replaces its value where it stands.
TEST(JsonObject, FieldsKeepTheirOrderAndIgnoreCase)
{
  FJsonObject Object;
  Object.SetStringField(TEXT("url"), TEXT("http://127.0.0.1/a"));
  Object.SetStringField(TEXT("key"), TEXT("k1"));
  Object.SetNumberField(TEXT("supdate"), 1);
  Object.SetStringField(TEXT("KEY"), TEXT("k2"));
  EXPECT_EQ(FieldNames(Object), (std::vector<std::string>{"url", "KEY", "supdate"}));
  EXPECT_EQ(Object.GetStringField(TEXT("Key")), FString(TEXT("k2")));
  EXPECT_TRUE(Object.HasField(TEXT("URL")));

  Object.RemoveField(TEXT("Url"));
  EXPECT_FALSE(Object.HasField(TEXT("url")));
  Object.SetBoolField(TEXT("url"), true);
  EXPECT_EQ(FieldNames(Object), (std::vector<std::string>{"KEY", "supdate", "url"}));
}

// Get*Field convert the field as FJsonValue does; a missing field gives the default with the
// warning "Field %s was not found.", an array or object field of another kind gives the
// default with "Field %s is of the wrong type.". TryGet*Field say false without a message.
TEST(JsonObject, GettersOfMissingAndOtherKindFields)
{
  FJsonObject Object;
  Object.SetNumberField(TEXT("Width"), 1280);
  Object.SetStringField(TEXT("Level"), TEXT("12"));
  Object.SetStringField(TEXT("Flag"), TEXT("true"));
  Object.SetField(TEXT("Nothing"), MakeShared<FJsonValueNull>());
  FLogCapture Capture("LogJson");

  EXPECT_TRUE(Object.GetStringField(TEXT("Width")).Equals(TEXT("1280")));
  EXPECT_EQ(Object.GetNumberField(TEXT("level")), 12.0);
  EXPECT_TRUE(Object.GetBoolField(TEXT("Flag")));
  EXPECT_TRUE(Capture.TakeTexts().empty());

  EXPECT_TRUE(Object.GetStringField(TEXT("Missing")).IsEmpty());
  std::vector<std::string> Lines = Capture.TakeTexts();
  ASSERT_FALSE(Lines.empty());
  EXPECT_EQ(Lines[0], "Field Missing was not found.");
  EXPECT_EQ(Object.GetNumberField(TEXT("Missing")), 0.0);
  EXPECT_FALSE(Object.GetBoolField(TEXT("Missing")));
  EXPECT_FALSE(Object.GetBoolField(TEXT("Nothing")));
  EXPECT_EQ(Object.GetArrayField(TEXT("Missing")).Num(), 0);
  EXPECT_FALSE(Object.GetObjectField(TEXT("Missing")).IsValid());
  Capture.TakeTexts();

  EXPECT_EQ(Object.GetArrayField(TEXT("Level")).Num(), 0);
  Lines = Capture.TakeTexts();
  ASSERT_FALSE(Lines.empty());
  EXPECT_EQ(Lines[0], "Field Level is of the wrong type.");
  EXPECT_FALSE(Object.GetObjectField(TEXT("Width")).IsValid());
  EXPECT_EQ(Object.GetField<EJson::String>(TEXT("Width"))->Type, EJson::Null);
  EXPECT_EQ(Object.GetField<EJson::None>(TEXT("Width"))->Type, EJson::Number);
  Capture.TakeTexts();

  FString String = TEXT("kept");
  double Number = 7;
  bool Bool = true;
  const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
  const TSharedPtr<FJsonObject>* Child = nullptr;
  EXPECT_FALSE(Object.TryGetStringField(TEXT("Missing"), String));
  EXPECT_FALSE(Object.TryGetNumberField(TEXT("Flag"), Number));
  EXPECT_FALSE(Object.TryGetBoolField(TEXT("Width2"), Bool));
  EXPECT_FALSE(Object.TryGetArrayField(TEXT("Width"), Array));
  EXPECT_FALSE(Object.TryGetObjectField(TEXT("Nothing"), Child));
  EXPECT_TRUE(String.Equals(TEXT("kept")));
  EXPECT_EQ(Number, 7);
  EXPECT_TRUE(Bool);
  EXPECT_TRUE(Capture.TakeTexts().empty());

  EXPECT_TRUE(Object.TryGetNumberField(TEXT("Level"), Number));
  EXPECT_EQ(Number, 12.0);
  EXPECT_TRUE(Object.HasTypedField<EJson::Number>(TEXT("width")));
  EXPECT_FALSE(Object.HasTypedField<EJson::String>(TEXT("Width")));
  EXPECT_TRUE(Object.HasTypedField<EJson::Null>(TEXT("Nothing")));
}

// Integers are cut towards zero; GetIntegerField holds the result to the int32 range, and
// TryGetNumberField refuses a number outside it.
TEST(JsonObject, IntegerForms)
{
  struct FCase
  {
    double Number;
    int32 Integer;
    bool bFits;
  };
  const FCase Cases[] = {
    {1.7, 1, true},
    {-1.7, -1, true},
    {1280.9, 1280, true},
    {-2147483648.5, MIN_int32, true},
    {2147483647.9, MAX_int32, true},
    {3e10, MAX_int32, false},
    {-3e10, MIN_int32, false},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Number);
    FJsonObject Object;
    Object.SetNumberField(TEXT("MaterialIndex"), Case.Number);
    EXPECT_EQ(Object.GetIntegerField(TEXT("MaterialIndex")), Case.Integer);
    int32 Integer = 99;
    EXPECT_EQ(Object.TryGetNumberField(TEXT("MaterialIndex"), Integer), Case.bFits);
    EXPECT_EQ(Integer, Case.bFits ? Case.Integer : 99);
  }

  FJsonObject Object;
  Object.SetStringField(TEXT("Id"), TEXT("abc"));
  Object.SetNumberField(TEXT("NaN"), std::nan(""));
  int32 Integer = 99;
  EXPECT_EQ(Object.GetIntegerField(TEXT("Id")), 0);
  EXPECT_EQ(Object.GetIntegerField(TEXT("NaN")), 0);
  EXPECT_FALSE(Object.TryGetNumberField(TEXT("NaN"), Integer));
  EXPECT_FALSE(Object.TryGetNumberField(TEXT("Id"), Integer));
  EXPECT_EQ(Integer, 99);
}

// Array and object fields hand out what was stored; a null object is stored as a JSON null.
TEST(JsonObject, ArrayAndObjectFields)
{
  const TSharedPtr<FJsonObject> Scenes = MakeShared<FJsonObject>();
  Scenes->SetNumberField(TEXT("DayTime"), 14);
  TArray<TSharedPtr<FJsonValue>> Categories;
  Categories.Add(MakeShared<FJsonValueString>(FString(TEXT("所有材质"))));

  FJsonObject Root;
  Root.SetObjectField(TEXT("Scenes"), Scenes);
  Root.SetArrayField(TEXT("MaterialCategory"), Categories);
  Root.SetObjectField(TEXT("Missing"), nullptr);

  EXPECT_EQ(Root.GetObjectField(TEXT("scenes")).Get(), Scenes.Get());
  EXPECT_EQ(Root.GetArrayField(TEXT("MaterialCategory")).Num(), 1);
  EXPECT_TRUE(Root.GetArrayField(TEXT("MaterialCategory"))[0]->AsString().Equals(TEXT("所有材质")));
  const TSharedPtr<FJsonObject>* Child = nullptr;
  ASSERT_TRUE(Root.TryGetObjectField(TEXT("Scenes"), Child));
  EXPECT_EQ((*Child)->GetIntegerField(TEXT("DayTime")), 14);
  EXPECT_TRUE(Root.HasTypedField<EJson::Null>(TEXT("Missing")));
}

#include "JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
TSharedPtr<FJsonObject> Read(const FString& Text)
{
  TSharedPtr<FJsonObject> Object;
  FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object);
  return Object;
}

template <class PrintPolicy>
FString Write(const TSharedRef<FJsonObject>& Object)
{
  FString Text;
  const TSharedRef<TJsonWriter<TCHAR, PrintPolicy>> Writer = TJsonWriterFactory<TCHAR, PrintPolicy>::Create(&Text);
  EXPECT_TRUE(FJsonSerializer::Serialize(Object, Writer));
  return Text;
}

FString WritePretty(const TSharedRef<FJsonObject>& Object) { return Write<TPrettyJsonPrintPolicy<TCHAR>>(Object); }
FString WriteCondensed(const TSharedRef<FJsonObject>& Object) { return Write<TCondensedJsonPrintPolicy<TCHAR>>(Object); }

bool SameBits(double A, double B) { return std::memcmp(&A, &B, sizeof(double)) == 0; }
}  // namespace

// A reading that fails says why and leaves the target object as it was.
TEST(JsonSerializer, FailedReadingLeavesTheTargetAlone)
{
  using namespace std::string_literals;
  const std::string Deep = std::string(600, '[') + std::string(600, ']');
  const std::string Cases[] = {
    "",
    " \n\t ",
    "{",
    "{\"a\":1,}",
    "{\"a\" 1}",
    "{'a':1}",
    "{\"a\":tru}",
    "{\"a\":1} trailing",
    "{\"a\":1}{}",
    "// note\n{}",
    "{\"a\":NaN}",
    "{\"a\":1e400}",
    "{\"a\":\"\\ud800\"}",
    "{\"a\":\"line\nbreak\"}",
    "[1,2]",
    "\"text\"",
    "42",
    "null",
    "{\"a\":" + Deep + "}",
    // The layer's strings end at NUL in comparisons and C calls: a NUL would cut a value or merge
    // two names unnoticed, and a raw one would hide the text after it.
    "{\"k\":\"a\\u0000bc\"}",
    "{\"a\\u0000x\":1,\"a\\u0000y\":2}",
    "{\"a\":1}\0trailing"s,
    "{\"a\":\"x\0y\"}"s,
  };
  for (const std::string& Text : Cases)
  {
    SCOPED_TRACE(Text.substr(0, 40));
    const TSharedPtr<FJsonObject> Original = MakeShared<FJsonObject>();
    Original->SetStringField(TEXT("HideHelp"), TEXT("kept"));
    TSharedPtr<FJsonObject> Target = Original;

    const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(FromUtf8(Text));
    EXPECT_FALSE(FJsonSerializer::Deserialize(Reader, Target));
    EXPECT_EQ(Target.Get(), Original.Get());
    EXPECT_EQ(Target->Values.Num(), 1);
    EXPECT_FALSE(Reader->GetErrorMessage().IsEmpty());
  }
}

// Of fields that repeat a name, in any letter case, the last value wins at the first place.
TEST(JsonSerializer, RepeatedNamesKeepTheFirstPlace)
{
  const TSharedPtr<FJsonObject> Object =
    Read(TEXT("{\"url\": \"a\", \"key\": \"k\", \"URL\": \"b\", \"in\": {\"x\": 1, \"X\": 2}}"));
  ASSERT_TRUE(Object.IsValid());
  std::vector<std::string> Names;
  for (const auto& Field : Object->Values)
  {
    Names.push_back(ToUtf8(Field.Key));
  }
  EXPECT_EQ(Names.size(), 3u);
  EXPECT_TRUE(Object->GetStringField(TEXT("url")).Equals(TEXT("b")));
  EXPECT_EQ(Object->Values.begin()->Value->AsString(), FString(TEXT("b")));
  EXPECT_EQ(Object->GetObjectField(TEXT("in"))->Values.Num(), 1);
  EXPECT_EQ(Object->GetObjectField(TEXT("in"))->GetNumberField(TEXT("x")), 2.0);
}

// A small object in both layouts, byte for byte: the pretty one with a tab a level and one member
// a line, the condensed one without white space; Chinese text stays as it is.
TEST(JsonSerializer, PrettyAndCondensedLayouts)
{
  const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
  Object->SetBoolField(TEXT("HideHelp"), false);
  Object->SetStringField(TEXT("Screenshot_Path"), TEXT("D:/截图"));
  Object->SetNumberField(TEXT("Screenshot_Width"), 1920);
  Object->SetNumberField(TEXT("Scale"), 0.3f);
  const TSharedPtr<FJsonObject> Scenes = MakeShared<FJsonObject>();
  Scenes->SetNumberField(TEXT("DayTime"), 12);
  Scenes->SetNumberField(TEXT("Weather"), 0);
  Object->SetObjectField(TEXT("Scenes"), Scenes);
  TArray<TSharedPtr<FJsonValue>> List;
  List.Add(MakeShared<FJsonValueNumber>(1));
  List.Add(MakeShared<FJsonValueString>(FString(TEXT("x"))));
  List.Add(MakeShared<FJsonValueNull>());
  List.Add(MakeShared<FJsonValueObject>(MakeShared<FJsonObject>()));
  Object->SetArrayField(TEXT("List"), List);
  Object->SetArrayField(TEXT("Empty"), {});

  const FString Expected = TEXT(
    "{\n"
    "\t\"HideHelp\": false,\n"
    "\t\"Screenshot_Path\": \"D:/截图\",\n"
    "\t\"Screenshot_Width\": 1920,\n"
    "\t\"Scale\": 0.30000001192092896,\n"
    "\t\"Scenes\":\n"
    "\t{\n"
    "\t\t\"DayTime\": 12,\n"
    "\t\t\"Weather\": 0\n"
    "\t},\n"
    "\t\"List\": [\n"
    "\t\t1,\n"
    "\t\t\"x\",\n"
    "\t\tnull,\n"
    "\t\t{}\n"
    "\t],\n"
    "\t\"Empty\": []\n"
    "}");
  EXPECT_EQ(ToUtf8(WritePretty(Object)), ToUtf8(Expected));

  const FString ExpectedCondensed = TEXT(
    "{\"HideHelp\":false,\"Screenshot_Path\":\"D:/截图\",\"Screenshot_Width\":1920,"
    "\"Scale\":0.30000001192092896,\"Scenes\":{\"DayTime\":12,\"Weather\":0},"
    "\"List\":[1,\"x\",null,{}],\"Empty\":[]}");
  EXPECT_EQ(ToUtf8(WriteCondensed(Object)), ToUtf8(ExpectedCondensed));

  // The same through the string writer and the explicitly named serializer.
  FString Text;
  const TSharedRef<TJsonWriter<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>> Writer =
    TJsonStringWriter<TPrettyJsonPrintPolicy<TCHAR>>::Create(&Text);
  EXPECT_TRUE((FJsonSerializer::Serialize<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>(Object, Writer)));
  EXPECT_EQ(ToUtf8(Text), ToUtf8(Expected));
}

// Chinese text and the characters JSON escapes survive a write and a read, in both layouts.
TEST(JsonSerializer, TextRoundTrip)
{
  const FString Texts[] = {
    TEXT("读取地图名称为空！"),
    TEXT("所有材质 \"引号\" \\ / \t\n\r\b\f end"),
    FString(TEXT("control \x01 \x1f")),
    TEXT("𠀋 outside the basic plane"),
  };
  for (const FString& Value : Texts)
  {
    SCOPED_TRACE(ToUtf8(Value));
    const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
    Object->SetStringField(TEXT("材质名称"), Value);
    for (const FString& Text : {WritePretty(Object), WriteCondensed(Object)})
    {
      const TSharedPtr<FJsonObject> Back = Read(Text);
      ASSERT_TRUE(Back.IsValid()) << ToUtf8(Text);
      EXPECT_TRUE(Back->GetStringField(TEXT("材质名称")).Equals(Value));
    }
  }
  EXPECT_EQ(ToUtf8(WriteCondensed(MakeShared<FJsonObject>())), "{}");

  const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
  Object->SetStringField(TEXT("Name"), TEXT("中文"));
  EXPECT_EQ(ToUtf8(WriteCondensed(Object)), "{\"Name\":\"中文\"}") << "non-ASCII text is not escaped";
  Object->SetStringField(TEXT("Name"), FString(TEXT("a\x01")));
  EXPECT_EQ(ToUtf8(WriteCondensed(Object)), "{\"Name\":\"a\\u0001\"}");
}

// Numbers read back bit for bit; integers carry no fraction.
TEST(JsonSerializer, NumbersReadBackExactly)
{
  struct FCase
  {
    double Number;
    const char* Text;
  };
  const FCase Cases[] = {
    {0.1, "0.10000000000000001"},
    {1e21, "1e+21"},
    {3, "3"},
    {-0.0, "-0.0"},
    {0, "0"},
    {-123, "-123"},
    {static_cast<double>(0.1f), "0.10000000149011612"},
    {9007199254740994.0, "9007199254740994"},
    {5e-324, "4.9406564584124654e-324"},
    {DBL_MAX, "1.7976931348623157e+308"},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Text);
    const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
    Object->SetNumberField(TEXT("N"), Case.Number);
    const FString Text = WriteCondensed(Object);
    EXPECT_EQ(ToUtf8(Text), std::string("{\"N\":") + Case.Text + "}");
    const TSharedPtr<FJsonObject> Back = Read(Text);
    ASSERT_TRUE(Back.IsValid());
    EXPECT_TRUE(SameBits(Back->GetNumberField(TEXT("N")), Case.Number));
  }

  // JSON has no NaN or infinity: such a number is written as null, with a warning.
  FLogCapture Capture("LogJson");
  const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
  Object->SetNumberField(TEXT("N"), std::nan(""));
  Object->SetNumberField(TEXT("I"), -HUGE_VAL);
  EXPECT_EQ(ToUtf8(WriteCondensed(Object)), "{\"N\":null,\"I\":null}");
  EXPECT_EQ(Capture.TakeTexts().size(), 2u);
}

// Writing by hand: the target receives the document only when Close finds it complete.
TEST(JsonSerializer, WriterHandsOverOnlyACompleteDocument)
{
  FString Text = TEXT("old");
  const TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&Text);
  EXPECT_FALSE(Writer->Close());
  Writer->WriteObjectStart();
  Writer->WriteValue(TEXT("key"), TEXT("k"));
  Writer->WriteValue(TEXT("Rand"), 7);
  Writer->WriteArrayStart(TEXT("Ids"));
  Writer->WriteValue(int64{1} << 40);
  Writer->WriteValue(2.5f);
  Writer->WriteValue(true);
  Writer->WriteArrayEnd();
  Writer->WriteObjectStart(TEXT("Scenes"));
  Writer->WriteNull(TEXT("Weather"));
  EXPECT_FALSE(Writer->Close());
  EXPECT_EQ(ToUtf8(Text), "old");
  Writer->WriteObjectEnd();
  Writer->WriteObjectEnd();
  EXPECT_TRUE(Writer->Close());
  EXPECT_EQ(ToUtf8(Text), "{\n"
                          "\t\"key\": \"k\",\n"
                          "\t\"Rand\": 7,\n"
                          "\t\"Ids\": [\n"
                          "\t\t1099511627776,\n"
                          "\t\t2.5,\n"
                          "\t\ttrue\n"
                          "\t],\n"
                          "\t\"Scenes\":\n"
                          "\t{\n"
                          "\t\t\"Weather\": null\n"
                          "\t}\n"
                          "}");
}

// A writer used the wrong way stops the program rather than write broken JSON.
TEST(JsonSerializerDeathTest, MisplacedTokensAreFatal)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  FString Text;
  EXPECT_DEATH(
    {
      const TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&Text);
      Writer->WriteValue(TEXT("key"), 1);
    },
    "inside a JSON object");
  EXPECT_DEATH(
    {
      const TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&Text);
      Writer->WriteObjectStart();
      Writer->WriteArrayEnd();
    },
    "does not match");
}

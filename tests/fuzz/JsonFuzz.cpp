// The JSON reader and writer. A text is read exactly when nlohmann-json reads it as one object
// (with the reader's own refusals: nesting past 512 levels and any NUL character); what was read
// is written, read back and written again to the same text, which nlohmann-json also reads.
#include "Dom/JsonObject.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
using FOracle = nlohmann::ordered_json;

bool HasNulString(const FOracle& Value)
{
  if (Value.is_string())
  {
    return Value.get_ref<const std::string&>().find('\0') != std::string::npos;
  }
  for (auto It = Value.begin(); Value.is_structured() && It != Value.end(); ++It)
  {
    if ((Value.is_object() && It.key().find('\0') != std::string::npos) || HasNulString(*It))
    {
      return true;
    }
  }
  return false;
}

// Whether the reader should take Utf8, by nlohmann-json and the reader's documented refusals.
bool ExpectedToRead(const std::string& Utf8)
{
  if (Utf8.find('\0') != std::string::npos)
  {
    return false;
  }
  bool bTooDeep = false;
  const FOracle Parsed = FOracle::parse(
    Utf8,
    [&](int Depth, FOracle::parse_event_t Event, FOracle&) {
      if ((Event == FOracle::parse_event_t::object_start || Event == FOracle::parse_event_t::array_start) && Depth >= 512)
      {
        bTooDeep = true;
      }
      return !bTooDeep;
    },
    false);
  return !bTooDeep && !Parsed.is_discarded() && Parsed.is_object() && !HasNulString(Parsed);
}

bool Read(const FString& Text, TSharedPtr<FJsonObject>& Out)
{
  return FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Out);
}

FString Write(const TSharedPtr<FJsonObject>& Object)
{
  FString Text;
  const auto Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Text);
  if (!FJsonSerializer::Serialize(Object.ToSharedRef(), Writer))
  {
    std::fprintf(stderr, "the writer did not finish the document\n");
    std::abort();
  }
  return Text;
}

[[noreturn]] void Fail(const char* What, const std::string& Text)
{
  std::fprintf(stderr, "%s: %.200s\n", What, Text.c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const FString Text = FromUtf8(std::string_view(reinterpret_cast<const char*>(Data), Size));
  const std::string Utf8 = ToUtf8(Text);
  TSharedPtr<FJsonObject> Object;
  const bool bRead = Read(Text, Object);
  if (bRead != ExpectedToRead(Utf8))
  {
    Fail(bRead ? "read a text nlohmann-json refuses" : "refused a text nlohmann-json reads", Utf8);
  }
  if (!bRead)
  {
    return 0;
  }
  const FString Written = Write(Object);
  TSharedPtr<FJsonObject> Again;
  if (!Read(Written, Again))
  {
    Fail("cannot read back what was written", ToUtf8(Written));
  }
  if (!Write(Again).Equals(Written, ESearchCase::CaseSensitive))
  {
    Fail("writing what was read back gives another text", ToUtf8(Written));
  }
  if (FOracle::parse(ToUtf8(Written), nullptr, false).is_discarded())
  {
    Fail("nlohmann-json refuses what was written", ToUtf8(Written));
  }
  return 0;
}

// Reading JSON text: nlohmann-json parses the UTF-8 form of the text, and its parse events build
// the FJsonValue tree directly.
#include "Serialization/JsonSerializer.h"

#include "Containers/StringConv.h"

#include <nlohmann/json.hpp>

#include <string>

namespace
{
using FBackingJson = nlohmann::ordered_json;

// Deeper documents are refused: the tree is freed and written by recursion, and untrusted text
// must not be able to exhaust the stack.
constexpr int32 MaxNestingDepth = 512;

// The layer's strings end at NUL wherever they are compared or handed to C: a NUL inside a value
// or a name would cut it, or merge two names, unnoticed, so such a text is refused instead.
constexpr const TCHAR* NulRefusal = TEXT("a string or name holds the NUL character");

bool HasNul(const std::string& Text) { return Text.find('\0') != std::string::npos; }

// Receives the parser's events and builds the values; fields go through FJsonObject's map, so a
// repeated name replaces the earlier value in its place.
class FValueBuilder final : public nlohmann::json_sax<FBackingJson>
{
public:
  TSharedPtr<FJsonValue> Root;
  FString Error;

  bool null() override { return Add(MakeShared<FJsonValueNull>()); }
  bool boolean(bool Value) override { return Add(MakeShared<FJsonValueBoolean>(Value)); }
  bool number_integer(number_integer_t Value) override
  {
    return Add(MakeShared<FJsonValueNumber>(static_cast<double>(Value)));
  }
  bool number_unsigned(number_unsigned_t Value) override
  {
    return Add(MakeShared<FJsonValueNumber>(static_cast<double>(Value)));
  }
  bool number_float(number_float_t Value, const string_t&) override
  {
    return Add(MakeShared<FJsonValueNumber>(Value));
  }
  bool string(string_t& Value) override
  {
    return HasNul(Value) ? Fail(NulRefusal) : Add(MakeShared<FJsonValueString>(FromUtf8(Value)));
  }
  bool binary(binary_t&) override { return Fail(TEXT("binary values are not JSON")); }

  bool start_object(std::size_t) override
  {
    if (Stack.Num() >= MaxNestingDepth)
    {
      return Fail(TEXT("objects and arrays are nested too deeply"));
    }
    FFrame Frame;
    Frame.Object = MakeShared<FJsonObject>();
    Stack.Add(std::move(Frame));
    return true;
  }

  bool key(string_t& Name) override
  {
    if (HasNul(Name))
    {
      return Fail(NulRefusal);
    }
    Stack.Top().Key = FromUtf8(Name);
    return true;
  }

  bool end_object() override
  {
    const TSharedPtr<FJsonObject> Object = Stack.Pop().Object;
    return Add(MakeShared<FJsonValueObject>(Object));
  }

  bool start_array(std::size_t) override
  {
    if (Stack.Num() >= MaxNestingDepth)
    {
      return Fail(TEXT("objects and arrays are nested too deeply"));
    }
    Stack.Add(FFrame());
    return true;
  }

  bool end_array() override
  {
    TArray<TSharedPtr<FJsonValue>> Elements = std::move(Stack.Top().Elements);
    Stack.Pop();
    return Add(MakeShared<FJsonValueArray>(std::move(Elements)));
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& Exception) override
  {
    // The message without its "[json.exception.parse_error.101] " prefix.
    std::string Message = Exception.what();
    const std::size_t PrefixEnd = Message.find("] ");
    if (Message.starts_with("[json.exception.") && PrefixEnd != std::string::npos)
    {
      Message.erase(0, PrefixEnd + 2);
    }
    return Fail(FromUtf8(Message));
  }

private:
  // An open object (Object set, Key the name of its next field) or an open array.
  struct FFrame
  {
    TSharedPtr<FJsonObject> Object;
    FString Key;
    TArray<TSharedPtr<FJsonValue>> Elements;
  };

  bool Add(const TSharedPtr<FJsonValue>& Value)
  {
    if (Stack.Num() == 0)
    {
      Root = Value;
    }
    else if (FFrame& Top = Stack.Top(); Top.Object.IsValid())
    {
      Top.Object->Values.Add(Top.Key, Value);
    }
    else
    {
      Top.Elements.Add(Value);
    }
    return true;
  }

  bool Fail(const FString& Reason)
  {
    if (Error.IsEmpty())
    {
      Error = Reason;
    }
    return false;
  }

  TArray<FFrame> Stack;
};
}  // namespace

bool FJsonSerializer::ReadObject(const FString& Text, TSharedPtr<FJsonObject>& OutObject, FString& OutError)
{
  const std::string Utf8 = ToUtf8(Text);
  // The parser takes a raw NUL for the end of the text and would accept whatever follows it.
  if (HasNul(Utf8))
  {
    OutError = TEXT("the text holds a NUL character");
    return false;
  }
  FValueBuilder Builder;
  bool bParsed = false;
  try
  {
    bParsed = FBackingJson::sax_parse(Utf8, &Builder, nlohmann::detail::input_format_t::json, true, false);
  }
  catch (const nlohmann::json::exception& Exception)
  {
    Builder.Error = FromUtf8(Exception.what());
  }
  if (!bParsed)
  {
    OutError = Builder.Error.IsEmpty() ? FString(TEXT("the text is not JSON")) : Builder.Error;
    return false;
  }
  if (!Builder.Root.IsValid() || Builder.Root->Type != EJson::Object)
  {
    OutError = TEXT("the top value of the JSON text is not an object");
    return false;
  }
  OutObject = Builder.Root->AsObject();
  OutError.Empty();
  return true;
}

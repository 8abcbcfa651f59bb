// TJsonWriter: writes a JSON document token by token into an FString, laid out by its print
// policy (pretty: one member a line, tab-indented; condensed: no white space). Text other than
// the quote, the backslash and control characters is written as it is, Chinese included.
// Numbers are written as "%.17g" does, so that they read back exactly and integers carry no
// fraction. The target string receives the document only when Close finds it complete.
// Writing a token where it cannot stand (a named value outside an object, an end that does not
// match, anything after the document) is a programming error and fatal.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Serialization/JsonTypes.h"
#include "Templates/SharedPointer.h"

#include <type_traits>
#include <utility>

namespace JsonWriterDetail
{
// Appends Text in double quotes, escaping what JSON requires.
void AppendQuoted(FString& Out, const FString& Text);
// "%.17g"; a negative zero as "-0.0" so that it reads back negative; NaN and the infinities,
// which JSON cannot hold, as null with a warning.
FString NumberText(double Number);
FString IntegerText(int64 Number);
FString UnsignedText(uint64 Number);
}  // namespace JsonWriterDetail

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriter
{
public:
  virtual ~TJsonWriter() = default;

  TJsonWriter(const TJsonWriter&) = delete;
  TJsonWriter& operator=(const TJsonWriter&) = delete;

  // --- objects and arrays: without an identifier at the top or in an array, with one in an object

  void WriteObjectStart()
  {
    BeginElement();
    Open(EJson::Object, TEXT('{'));
  }

  void WriteObjectStart(const FString& Identifier)
  {
    WriteIdentifier(Identifier);
    PrintPolicy::WriteLineTerminator(Buffer);
    PrintPolicy::WriteTabs(Buffer, Stack.Num());
    Open(EJson::Object, TEXT('{'));
  }

  void WriteObjectEnd() { CloseContainer(EJson::Object, TEXT('}')); }

  void WriteArrayStart()
  {
    BeginElement();
    Open(EJson::Array, TEXT('['));
  }

  void WriteArrayStart(const FString& Identifier)
  {
    WriteIdentifier(Identifier);
    PrintPolicy::WriteSpace(Buffer);
    Open(EJson::Array, TEXT('['));
  }

  void WriteArrayEnd() { CloseContainer(EJson::Array, TEXT(']')); }

  // --- values: bool, any integer or floating-point type, FString or TCHAR text

  template <class FValue>
  void WriteValue(const FString& Identifier, FValue Value)
  {
    WriteIdentifier(Identifier);
    PrintPolicy::WriteSpace(Buffer);
    WriteValueOnly(std::move(Value));
  }

  template <class FValue>
  void WriteValue(FValue Value)
  {
    BeginElement();
    WriteValueOnly(std::move(Value));
    bComplete = Stack.Num() == 0;
  }

  void WriteNull(const FString& Identifier)
  {
    WriteIdentifier(Identifier);
    PrintPolicy::WriteSpace(Buffer);
    PrintPolicy::WriteString(Buffer, TEXT("null"));
  }

  void WriteNull()
  {
    BeginElement();
    PrintPolicy::WriteString(Buffer, TEXT("null"));
    bComplete = Stack.Num() == 0;
  }

  // Hands the document to the target string. False, with the target unchanged, while the
  // document is incomplete (nothing written, or an object or array still open).
  bool Close()
  {
    if (!bComplete)
    {
      return false;
    }
    if (!bClosed)
    {
      *Stream = std::move(Buffer);
      bClosed = true;
    }
    return true;
  }

protected:
  // The document goes to *InStream when Close succeeds.
  explicit TJsonWriter(FString* const InStream) : Stream(InStream)
  {
    checkf(Stream != nullptr, "a JSON writer needs a target string");
  }

private:
  struct FFrame
  {
    EJson Type = EJson::None;
    bool bHasItems = false;
  };

  // Starts the document's top value or the next element of the current array.
  void BeginElement()
  {
    checkf(!bComplete, "the JSON document is already complete");
    if (Stack.Num() == 0)
    {
      return;
    }
    checkf(Stack.Top().Type == EJson::Array, "a value inside a JSON object needs an identifier");
    BeginItem();
  }

  // Starts the next member of the current object, up to its ':'.
  void WriteIdentifier(const FString& Identifier)
  {
    checkf(Stack.Num() > 0 && Stack.Top().Type == EJson::Object, "a named value belongs inside a JSON object");
    BeginItem();
    JsonWriterDetail::AppendQuoted(Buffer, Identifier);
    PrintPolicy::WriteChar(Buffer, TEXT(':'));
  }

  void BeginItem()
  {
    FFrame& Top = Stack.Top();
    if (Top.bHasItems)
    {
      PrintPolicy::WriteChar(Buffer, TEXT(','));
    }
    Top.bHasItems = true;
    PrintPolicy::WriteLineTerminator(Buffer);
    PrintPolicy::WriteTabs(Buffer, Stack.Num());
  }

  void Open(EJson Type, TCHAR Bracket)
  {
    PrintPolicy::WriteChar(Buffer, Bracket);
    Stack.Add(FFrame{Type, false});
  }

  void CloseContainer(EJson Type, TCHAR Bracket)
  {
    checkf(Stack.Num() > 0 && Stack.Top().Type == Type, "the JSON end does not match the open object or array");
    const bool bHadItems = Stack.Pop().bHasItems;
    if (bHadItems)
    {
      PrintPolicy::WriteLineTerminator(Buffer);
      PrintPolicy::WriteTabs(Buffer, Stack.Num());
    }
    PrintPolicy::WriteChar(Buffer, Bracket);
    bComplete = Stack.Num() == 0;
  }

  template <class FValue>
  void WriteValueOnly(FValue Value)
  {
    if constexpr (std::is_same_v<FValue, bool>)
    {
      PrintPolicy::WriteString(Buffer, Value ? TEXT("true") : TEXT("false"));
    }
    else if constexpr (std::is_integral_v<FValue> && std::is_signed_v<FValue>)
    {
      PrintPolicy::WriteString(Buffer, JsonWriterDetail::IntegerText(static_cast<int64>(Value)));
    }
    else if constexpr (std::is_integral_v<FValue>)
    {
      PrintPolicy::WriteString(Buffer, JsonWriterDetail::UnsignedText(static_cast<uint64>(Value)));
    }
    else if constexpr (std::is_floating_point_v<FValue>)
    {
      PrintPolicy::WriteString(Buffer, JsonWriterDetail::NumberText(static_cast<double>(Value)));
    }
    else
    {
      static_assert(std::is_convertible_v<FValue, FString>, "a JSON value is a bool, a number or text");
      JsonWriterDetail::AppendQuoted(Buffer, FString(Value));
    }
  }

  FString* Stream;
  FString Buffer;
  TArray<FFrame> Stack;
  bool bComplete = false;
  bool bClosed = false;
};

// The writer under the name of its string target.
template <class PrintPolicy = TPrettyJsonPrintPolicy<TCHAR>>
class TJsonStringWriter : public TJsonWriter<TCHAR, PrintPolicy>
{
public:
  static TSharedRef<TJsonStringWriter> Create(FString* const InStream)
  {
    return TSharedRef<TJsonStringWriter>(new TJsonStringWriter(InStream));
  }

protected:
  explicit TJsonStringWriter(FString* const InStream) : TJsonWriter<TCHAR, PrintPolicy>(InStream) {}
};

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriterFactory
{
public:
  static TSharedRef<TJsonWriter<CharType, PrintPolicy>> Create(FString* const Stream)
  {
    return TJsonStringWriter<PrintPolicy>::Create(Stream);
  }
};

// FJsonSerializer: JSON text to an FJsonObject and back.
//   Deserialize reads the whole text as one JSON object. It fails on malformed text, on trailing
//   text, on a top value that is not an object and on numbers beyond the double range; the target
//   is then left as it was and the reader tells why. Of fields that repeat a name (letter case
//   ignored) the last value wins, at the place of the first.
//   Serialize writes an object through a writer, fields in their order, and closes the writer.
#pragma once

#include "Containers/String.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonWriter.h"
#include "Templates/SharedPointer.h"

class FJsonSerializer
{
public:
  template <class CharType>
  static bool Deserialize(const TSharedRef<TJsonReader<CharType>>& Reader, TSharedPtr<FJsonObject>& OutObject)
  {
    TSharedPtr<FJsonObject> Object;
    if (!ReadObject(Reader->Text, Object, Reader->ErrorMessage))
    {
      return false;
    }
    OutObject = Object;
    return true;
  }

  // False when the writer was left without a complete document.
  template <class CharType, class PrintPolicy>
  static bool Serialize(const TSharedRef<FJsonObject>& Object,
                        const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
  {
    WriteObject(*Writer, nullptr, *Object);
    return bCloseWriter ? Writer->Close() : true;
  }

private:
  // Parses Text; OutError is emptied on success and says what is wrong otherwise.
  static bool ReadObject(const FString& Text, TSharedPtr<FJsonObject>& OutObject, FString& OutError);

  template <class WriterType>
  static void WriteObject(WriterType& Writer, const FString* Identifier, const FJsonObject& Object)
  {
    if (Identifier != nullptr)
    {
      Writer.WriteObjectStart(*Identifier);
    }
    else
    {
      Writer.WriteObjectStart();
    }
    for (const auto& Field : Object.Values)
    {
      WriteValue(Writer, &Field.Key, Field.Value);
    }
    Writer.WriteObjectEnd();
  }

  // An empty pointer, and an object value without its object, are written as null.
  template <class WriterType>
  static void WriteValue(WriterType& Writer, const FString* Identifier, const TSharedPtr<FJsonValue>& Value)
  {
    const EJson Type = Value.IsValid() ? Value->Type : EJson::Null;
    switch (Type)
    {
      case EJson::String:
        WriteScalar(Writer, Identifier, Value->AsString());
        break;
      case EJson::Number:
        WriteScalar(Writer, Identifier, Value->AsNumber());
        break;
      case EJson::Boolean:
        WriteScalar(Writer, Identifier, Value->AsBool());
        break;
      case EJson::Array:
        if (Identifier != nullptr)
        {
          Writer.WriteArrayStart(*Identifier);
        }
        else
        {
          Writer.WriteArrayStart();
        }
        for (const TSharedPtr<FJsonValue>& Element : Value->AsArray())
        {
          WriteValue(Writer, nullptr, Element);
        }
        Writer.WriteArrayEnd();
        break;
      case EJson::Object:
        if (const TSharedPtr<FJsonObject>& Object = Value->AsObject(); Object.IsValid())
        {
          WriteObject(Writer, Identifier, *Object);
          break;
        }
        [[fallthrough]];
      case EJson::None:
      case EJson::Null:
        if (Identifier != nullptr)
        {
          Writer.WriteNull(*Identifier);
        }
        else
        {
          Writer.WriteNull();
        }
        break;
    }
  }

  template <class WriterType, class FValue>
  static void WriteScalar(WriterType& Writer, const FString* Identifier, const FValue& Value)
  {
    if (Identifier != nullptr)
    {
      Writer.WriteValue(*Identifier, Value);
    }
    else
    {
      Writer.WriteValue(Value);
    }
  }
};

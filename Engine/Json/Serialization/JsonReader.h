// TJsonReader: the JSON text that FJsonSerializer::Deserialize reads, and the reason the last
// reading failed.
#pragma once

#include "Containers/String.h"
#include "HAL/Platform.h"
#include "Templates/SharedPointer.h"

#include <type_traits>

class FJsonSerializer;
template <class CharType>
class TJsonReaderFactory;

template <class CharType = TCHAR>
class TJsonReader
{
  static_assert(std::is_same_v<CharType, TCHAR>, "the JSON reader reads TCHAR text");
  friend class FJsonSerializer;
  template <class>
  friend class TJsonReaderFactory;

public:
  virtual ~TJsonReader() = default;

  // Empty until a reading fails: then where and why it failed.
  const FString& GetErrorMessage() const { return ErrorMessage; }

private:
  explicit TJsonReader(const FString& InText) : Text(InText) {}

  FString Text;
  FString ErrorMessage;
};

template <class CharType = TCHAR>
class TJsonReaderFactory
{
public:
  static TSharedRef<TJsonReader<CharType>> Create(const FString& JsonString)
  {
    return TSharedRef<TJsonReader<CharType>>(new TJsonReader<CharType>(JsonString));
  }
};

/*
 * Holds each text as a shared pointer to an immutable string, so copying a text copies a pointer
 * rather than characters. Default-constructed texts share one empty string, which keeps the
 * pointer non-null for ToString and IsEmpty.
 */
#include "Internationalization/Text.h"

namespace
{
const std::shared_ptr<const FString>& EmptyString()
{
  static const std::shared_ptr<const FString> Empty = std::make_shared<const FString>();
  return Empty;
}
}  // namespace

FText::FText()
  : Text(EmptyString())
{
}

FText FText::FromString(const FString& String)
{
  return FText(std::make_shared<const FString>(String));
}

FText FText::FromString(FString&& String)
{
  return FText(std::make_shared<const FString>(std::move(String)));
}

const FText& FText::GetEmpty()
{
  static const FText Empty;
  return Empty;
}

FText FText::AsNumber(int32 Value)
{
  // Widened first, so that the lowest int32 has a magnitude.
  const int64 Wide = Value;
  const FString Digits = FString::Printf(TEXT("%lld"), static_cast<long long>(Wide < 0 ? -Wide : Wide));
  FString Grouped = Wide < 0 ? FString(TEXT("-")) : FString();
  for (int32 Index = 0; Index < Digits.Len(); ++Index)
  {
    // Groups are counted from the right: "1234567" gets commas before index 1 (six digits left)
    // and index 4 (three left). Index 0 is excluded so "123456" gets no leading comma.
    if (Index > 0 && (Digits.Len() - Index) % 3 == 0)
    {
      Grouped += TEXT(",");
    }
    Grouped.AppendChar(Digits[Index]);
  }
  return FromString(std::move(Grouped));
}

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

// FText: text shown to the user. There is no localisation on this platform: a text is its source
// string, shared between copies; NSLOCTEXT and LOCTEXT give their literal text.
#pragma once

#include "Containers/String.h"

#include <memory>

class FText
{
public:
  // The empty text.
  FText();
  // Copies share the string; a moved-from text stays a valid text (moves copy).
  FText(const FText&) = default;
  FText& operator=(const FText&) = default;

  static FText FromString(const FString& String);
  static FText FromString(FString&& String);
  static const FText& GetEmpty();
  // The number in decimal with "," between groups of three digits ("-1,234,567"), whatever the
  // process locale.
  static FText AsNumber(int32 Value);

  const FString& ToString() const { return *Text; }
  bool IsEmpty() const { return Text->IsEmpty(); }
  // Same shown string, case included.
  bool EqualTo(const FText& Other) const { return Text == Other.Text || Text->Equals(*Other.Text, ESearchCase::CaseSensitive); }

private:
  explicit FText(std::shared_ptr<const FString> InText) : Text(std::move(InText)) {}

  std::shared_ptr<const FString> Text;
};

// The namespace and key name the entry a localisation would look up; the text is the literal.
#define NSLOCTEXT(InNamespace, InKey, InTextLiteral) ::FText::FromString(::FString(TEXT(InTextLiteral)))
#define LOCTEXT(InKey, InTextLiteral) NSLOCTEXT(LOCTEXT_NAMESPACE, InKey, InTextLiteral)

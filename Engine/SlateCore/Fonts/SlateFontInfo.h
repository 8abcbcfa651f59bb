// FSlateFontInfo: which font a text is drawn in and at what size.
#pragma once

#include "Containers/String.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"

USTRUCT()
struct FSlateFontInfo
{
  GENERATED_USTRUCT_BODY(FSlateFontInfo)

  /** The font's name (a font file under the content folder, resolved by the renderer). */
  FName FontName;
  int32 Size = 24;

  FSlateFontInfo() = default;
  FSlateFontInfo(const FName& InFontName, int32 InSize) : FontName(InFontName), Size(InSize) {}
  FSlateFontInfo(const FString& InFontName, int32 InSize) : FontName(InFontName), Size(InSize) {}
  FSlateFontInfo(const ANSICHAR* InFontName, int32 InSize) : FontName(InFontName), Size(InSize) {}

  bool operator==(const FSlateFontInfo& Other) const { return FontName == Other.FontName && Size == Other.Size; }
  bool operator!=(const FSlateFontInfo& Other) const { return !(*this == Other); }
};

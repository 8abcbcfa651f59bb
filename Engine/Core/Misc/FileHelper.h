// FFileHelper: whole files read into and written from memory. Saving never leaves a half file:
// the bytes go to a temporary file in the target's folder that is renamed over the target, and
// missing parent folders are created. Every call returns false on any error.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "HAL/Platform.h"

struct FFileHelper
{
  struct EEncodingOptions
  {
    enum Type
    {
      // One byte a character when every character is below 128, otherwise ForceUnicode.
      AutoDetect,
      // The platform's narrow text, which here is UTF-8 without a byte-order mark.
      ForceAnsi,
      // The byte-order mark FF FE, then UTF-16 little-endian.
      ForceUnicode,
      // The byte-order mark EF BB BF, then UTF-8.
      ForceUTF8,
      ForceUTF8WithoutBOM,
    };
  };

  // Replaces Result by the bytes of the file; false, with Result empty, when the file cannot be
  // read (missing, a folder, 2 GiB or more).
  static bool LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename);

  // Replaces Result by the text of the file: FF FE starts UTF-16 little-endian, FE FF UTF-16
  // big-endian, EF BB BF UTF-8 (the mark is skipped), anything else is UTF-8. Malformed
  // sequences become U+FFFD. False, with Result empty, when the file cannot be read.
  static bool LoadFileToString(FString& Result, const TCHAR* Filename);

  static bool SaveArrayToFile(const TArray<uint8>& Array, const TCHAR* Filename);
  static bool SaveStringToFile(const FString& String, const TCHAR* Filename,
                               EEncodingOptions::Type EncodingOptions = EEncodingOptions::AutoDetect);
};

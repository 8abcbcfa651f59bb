/*
 * Loads whole files into byte arrays or strings and saves them back. Loading reads all bytes
 * first, and for strings picks the decoder from the byte order mark. Saving builds the complete
 * bytes in memory and hands them to an atomic writer. A failed load leaves the result empty and
 * returns false.
 */
#include "Misc/FileHelper.h"

#include "HAL/PlatformFileSystem.h"
#include "Logging/LogMacros.h"
#include "Math/NumericLimits.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

DEFINE_LOG_CATEGORY_STATIC(LogFileHelper, Log, All);

namespace
{
bool ReadWholeFile(const TCHAR* Filename, std::string& Bytes)
{
  Bytes.clear();
  const std::string Native = PlatformFileSystem::ToNative(Filename);
  // O_CLOEXEC keeps the descriptor from passing into programs started by exec while the file is
  // open.
  const int Fd = ::open(Native.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0)
  {
    return false;
  }
  bool bOk = true;
  char Buffer[65536];
  for (;;)
  {
    const ssize_t Count = ::read(Fd, Buffer, sizeof(Buffer));
    if (Count == 0)
    {
      break;
    }
    if (Count < 0)
    {
      // A signal interrupted the read before any data came, so it is tried again.
      if (errno == EINTR)
      {
        continue;
      }
      bOk = false;
      break;
    }
    // Arrays and strings count in int32; a larger file is refused rather than cut short.
    if (Bytes.size() + static_cast<SIZE_T>(Count) >= static_cast<SIZE_T>(MAX_int32))
    {
      UE_LOG(LogFileHelper, Warning, TEXT("'%s' is too large to load"), Filename);
      bOk = false;
      break;
    }
    Bytes.append(Buffer, static_cast<SIZE_T>(Count));
  }
  ::close(Fd);
  // Drops what was read before the failure, so no caller sees part of a file.
  if (!bOk)
  {
    Bytes.clear();
  }
  return bOk;
}

FString DecodeUtf16(const uint8* Bytes, SIZE_T Size, bool bBigEndian)
{
  std::u16string Units;
  Units.reserve(Size / 2 + 1);
  // Index + 1 < Size leaves out an odd last byte and, unlike Size - 1, cannot wrap when Size is 0.
  for (SIZE_T Index = 0; Index + 1 < Size; Index += 2)
  {
    const uint16 Low = bBigEndian ? Bytes[Index + 1] : Bytes[Index];
    const uint16 High = bBigEndian ? Bytes[Index] : Bytes[Index + 1];
    // Built by shifting, so the byte order of the machine does not matter: little-endian bytes AC
    // 20 give 0x20AC.
    Units.push_back(static_cast<char16_t>(Low | (High << 8)));
  }
  if (Size % 2 != 0)
  {
    // A trailing half unit is shown, not dropped.
    Units.push_back(u'\xFFFD');
  }
  return FString(static_cast<int32>(Units.size()), Units.c_str());
}

FString DecodeText(const std::string& Bytes)
{
  const uint8* Data = reinterpret_cast<const uint8*>(Bytes.data());
  const SIZE_T Size = Bytes.size();
  if (Size >= 2 && Data[0] == 0xFF && Data[1] == 0xFE)
  {
    return DecodeUtf16(Data + 2, Size - 2, false);
  }
  if (Size >= 2 && Data[0] == 0xFE && Data[1] == 0xFF)
  {
    return DecodeUtf16(Data + 2, Size - 2, true);
  }
  if (Size >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF)
  {
    return FromUtf8(std::string_view(Bytes).substr(3));
  }
  // Without a mark the bytes are taken as UTF-8, which covers plain ASCII too.
  return FromUtf8(Bytes);
}

bool AllBelow128(const FString& String)
{
  for (int32 Index = 0; Index < String.Len(); ++Index)
  {
    if (String[Index] >= 128)
    {
      return false;
    }
  }
  return true;
}

std::string EncodeText(const FString& String, FFileHelper::EEncodingOptions::Type Encoding)
{
  using EEncodingOptions = FFileHelper::EEncodingOptions;
  if (Encoding == EEncodingOptions::AutoDetect)
  {
    // ASCII text has the same bytes in UTF-8, so it needs no mark to load back unchanged. Other
    // text becomes UTF-16 with a mark that DecodeText recognises.
    Encoding = AllBelow128(String) ? EEncodingOptions::ForceAnsi : EEncodingOptions::ForceUnicode;
  }
  switch (Encoding)
  {
    case EEncodingOptions::ForceUnicode:
    {
      // The mark FF FE announces little-endian order, so the loop must write the low byte first.
      std::string Bytes("\xFF\xFE", 2);
      Bytes.reserve(2 + 2 * static_cast<SIZE_T>(String.Len()));
      for (int32 Index = 0; Index < String.Len(); ++Index)
      {
        const uint16 Unit = String[Index];
        Bytes.push_back(static_cast<char>(Unit & 0xFF));
        Bytes.push_back(static_cast<char>(Unit >> 8));
      }
      return Bytes;
    }
    case EEncodingOptions::ForceUTF8:
      return "\xEF\xBB\xBF" + ToUtf8(String);
    default:
      // ForceAnsi ends here as well: units from 128 up are written as UTF-8 sequences without a
      // mark.
      return ToUtf8(String);
  }
}

bool WriteWholeFile(const TCHAR* Filename, const void* Data, SIZE_T Size)
{
  PlatformFileSystem::FAtomicFileWriter Writer;
  // Commit runs only after the open and the full write succeeded; the first failure skips the
  // rest.
  return Writer.Open(PlatformFileSystem::ToNative(Filename)) && Writer.Write(Data, Size) && Writer.Commit();
}
}  // namespace

bool FFileHelper::LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename)
{
  std::string Bytes;
  if (!ReadWholeFile(Filename, Bytes))
  {
    Result.Empty();
    return false;
  }
  // The size fits int32 because ReadWholeFile refuses larger files.
  Result = TArray<uint8>(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()));
  return true;
}

bool FFileHelper::LoadFileToString(FString& Result, const TCHAR* Filename)
{
  std::string Bytes;
  if (!ReadWholeFile(Filename, Bytes))
  {
    Result.Empty();
    return false;
  }
  Result = DecodeText(Bytes);
  return true;
}

bool FFileHelper::SaveArrayToFile(const TArray<uint8>& Array, const TCHAR* Filename)
{
  return WriteWholeFile(Filename, Array.GetData(), static_cast<SIZE_T>(Array.Num()));
}

bool FFileHelper::SaveStringToFile(const FString& String, const TCHAR* Filename, EEncodingOptions::Type EncodingOptions)
{
  // Kept in a local, because the writer gets only a pointer into it.
  const std::string Bytes = EncodeText(String, EncodingOptions);
  return WriteWholeFile(Filename, Bytes.data(), Bytes.size());
}

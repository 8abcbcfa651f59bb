// The engine's low-level platform file: single tests and deletes on one path, reached through
// FPlatformFileManager::Get().GetPlatformFile(). Paths may use '/' or '\' as separators.
#pragma once

#include "HAL/Platform.h"

class IPlatformFile
{
public:
  // True for an existing regular file (a folder is not a file).
  bool FileExists(const TCHAR* Filename);
  bool DirectoryExists(const TCHAR* Directory);
  // Deletes one file; false when it is missing, is a folder, is read-only (its owner may not
  // write it) or cannot be removed.
  bool DeleteFile(const TCHAR* Filename);
};

class FPlatformFileManager
{
public:
  static FPlatformFileManager& Get();
  IPlatformFile& GetPlatformFile() { return PlatformFile; }

private:
  FPlatformFileManager() = default;
  IPlatformFile PlatformFile;
};

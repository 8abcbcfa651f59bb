// IFileManager: the engine's file manager, reached through IFileManager::Get(). Paths may use '/'
// or '\' as separators. "Read-only" means a file whose owner may not write it, so the flags that
// protect read-only files work the same for every user, root included.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "HAL/Platform.h"
#include "Misc/DateTime.h"

// Results of IFileManager::Copy.
enum
{
  COPY_OK = 0,
  COPY_Fail = 1,
  COPY_Canceled = 2,
};

// Told how far a copy has gone; returning false cancels it.
class FCopyProgress
{
public:
  virtual ~FCopyProgress() = default;
  // Fraction runs from 0 to 1.
  virtual bool Poll(float Fraction) = 0;
};

class IFileManager
{
public:
  static IFileManager& Get();

  // Size in bytes; negative when the file is missing or is a folder.
  int64 FileSize(const TCHAR* Filename);

  // Deletes one file. A missing file is success unless RequireExists; a read-only file is kept
  // unless EvenReadOnly. Failures are logged unless Quiet.
  bool Delete(const TCHAR* Filename, bool RequireExists = false, bool EvenReadOnly = false, bool Quiet = false);

  // Copies Src to Dest, creating Dest's missing folders. Fails when Dest exists and Replace is
  // false, or when Dest is read-only and EvenIfReadOnly is false. The copy is written to a
  // temporary file and renamed into place, so a failed copy leaves Dest as it was. Dest gets the
  // permission bits of Src (a copied program stays runnable); Attributes asks for nothing more.
  uint32 Copy(const TCHAR* Dest, const TCHAR* Src, bool Replace = true, bool EvenIfReadOnly = false,
              bool Attributes = false, FCopyProgress* Progress = nullptr);

  // Moves (renames) Src to Dest, creating Dest's missing folders; across file systems it copies
  // and then deletes Src. The same Replace and EvenIfReadOnly rules as Copy.
  bool Move(const TCHAR* Dest, const TCHAR* Src, bool Replace = true, bool EvenIfReadOnly = false,
            bool Attributes = false);

  // Creates the folder (with all missing parents when Tree); true when it exists afterwards.
  bool MakeDirectory(const TCHAR* Path, bool Tree = false);

  // Deletes the folder: only when empty, or with everything in it when Tree. A missing folder is
  // success unless RequireExists.
  bool DeleteDirectory(const TCHAR* Path, bool RequireExists = false, bool Tree = false);

  bool DirectoryExists(const TCHAR* Path);

  // Adds to Result the names (without folders) of the entries of one folder that match the file
  // name part of Wildcard: '*' any run of characters, '?' one character, letter case ignored,
  // "*.*" every name. Files and/or folders as asked; the new names come sorted.
  void FindFiles(TArray<FString>& Result, const TCHAR* Wildcard, bool Files, bool Directories);
  // Adds to Result the names of the files in Directory with the extension (given with or without
  // its dot; every file when null or empty).
  void FindFiles(TArray<FString>& Result, const TCHAR* Directory, const TCHAR* FileExtension = nullptr);

  // Time of the last change, in UTC; FDateTime::MinValue() when the file is missing.
  FDateTime GetTimeStamp(const TCHAR* Filename);

private:
  IFileManager() = default;
};

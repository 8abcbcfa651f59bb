/*
 * Answers existence tests and deletes on single paths by asking the OS afresh each time, after
 * converting the path with ToNative.
 */
#include "HAL/PlatformFilemanager.h"

#include "HAL/PlatformFileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

FPlatformFileManager& FPlatformFileManager::Get()
{
  static FPlatformFileManager Manager;
  return Manager;
}

bool IPlatformFile::FileExists(const TCHAR* Filename)
{
  struct stat Info;
  return ::stat(PlatformFileSystem::ToNative(Filename).c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

bool IPlatformFile::DirectoryExists(const TCHAR* Directory)
{
  struct stat Info;
  return ::stat(PlatformFileSystem::ToNative(Directory).c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

bool IPlatformFile::DeleteFile(const TCHAR* Filename)
{
  const std::string Native = PlatformFileSystem::ToNative(Filename);
  struct stat Info;
  // lstat does not follow links, so a link to a folder is not taken for a folder. The read-only
  // test is needed because unlink itself goes by the folder's permissions, not the file's.
  if (::lstat(Native.c_str(), &Info) != 0 || S_ISDIR(Info.st_mode) || PlatformFileSystem::IsReadOnly(Native))
  {
    return false;
  }
  return ::unlink(Native.c_str()) == 0;
}

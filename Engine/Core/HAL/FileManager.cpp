/*
 * Implements file operations on POSIX calls and std::filesystem, reporting failure through return
 * values. Each path is converted to its native form before a system call sees it, while deleting a
 * file and testing for a folder go through the platform file object. Copy streams into an atomic
 * writer that is committed only at the end; Move prefers a rename and falls back on Copy and
 * Delete between file systems. Folder operations ignore the library's error codes and judge
 * success by whether the folder exists afterwards.
 */
#include "HAL/FileManager.h"

#include "HAL/PlatformFileSystem.h"
#include "HAL/PlatformFilemanager.h"
#include "Logging/LogMacros.h"
#include "Misc/Paths.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

DEFINE_LOG_CATEGORY_STATIC(LogFileManager, Log, All);

namespace
{
namespace fs = std::filesystem;

// Follows symbolic links, so sizes and times are those of the link's target. Delete and Move use
// lstat instead, because they act on the link itself.
bool StatPath(const std::string& Native, struct stat& Info)
{
  return ::stat(Native.c_str(), &Info) == 0;
}

// Case-insensitive match of '*' (any run) and '?' (one unit), as the engine's wildcards.
bool MatchesWildcard(const TCHAR* Name, const TCHAR* Pattern)
{
  // These remember the pattern just after the latest '*' and the name position where its run
  // currently ends. On a mismatch the run grows by one unit and matching resumes from there. With
  // name "aab" and pattern "*ab", 'a' matches, then 'b' meets 'a', so the run becomes "a" and the
  // remaining "ab" matches.
  const TCHAR* StarPattern = nullptr;
  const TCHAR* StarName = nullptr;
  while (*Name)
  {
    if (*Pattern == TEXT('*'))
    {
      StarPattern = ++Pattern;
      StarName = Name;
    }
    else if (*Pattern == TEXT('?') || FChar::ToLower(*Pattern) == FChar::ToLower(*Name))
    {
      ++Pattern;
      ++Name;
    }
    else if (StarPattern)
    {
      Pattern = StarPattern;
      Name = ++StarName;
    }
    else
    {
      return false;
    }
  }
  // The name is used up, so only trailing stars, which can match an empty run, may remain in the
  // pattern.
  while (*Pattern == TEXT('*'))
  {
    ++Pattern;
  }
  return *Pattern == 0;
}

// The file manager's read-only rule for a target that is about to be replaced.
bool BlockedByReadOnly(const std::string& NativeDest, bool EvenIfReadOnly)
{
  return !EvenIfReadOnly && PlatformFileSystem::IsReadOnly(NativeDest);
}
}  // namespace

IFileManager& IFileManager::Get()
{
  static IFileManager Manager;
  return Manager;
}

int64 IFileManager::FileSize(const TCHAR* Filename)
{
  struct stat Info;
  if (!StatPath(PlatformFileSystem::ToNative(Filename), Info) || !S_ISREG(Info.st_mode))
  {
    return -1;
  }
  return static_cast<int64>(Info.st_size);
}

bool IFileManager::Delete(const TCHAR* Filename, bool RequireExists, bool EvenReadOnly, bool Quiet)
{
  const std::string Native = PlatformFileSystem::ToNative(Filename);
  struct stat Info;
  // With lstat a link whose target is gone still counts as existing and can be deleted.
  if (::lstat(Native.c_str(), &Info) != 0)
  {
    if (RequireExists && !Quiet)
    {
      UE_LOG(LogFileManager, Warning, TEXT("Error deleting file '%s': it does not exist"), Filename);
    }
    return !RequireExists;
  }
  // The owner's write bit is added before DeleteFile runs, because that call is what keeps
  // read-only files. Without EvenReadOnly the mode is left alone.
  if (EvenReadOnly && !S_ISDIR(Info.st_mode) && PlatformFileSystem::IsReadOnly(Native))
  {
    ::chmod(Native.c_str(), (Info.st_mode & 07777) | S_IWUSR);
  }
  if (!FPlatformFileManager::Get().GetPlatformFile().DeleteFile(Filename))
  {
    if (!Quiet)
    {
      UE_LOG(LogFileManager, Warning, TEXT("Error deleting file '%s'"), Filename);
    }
    return false;
  }
  return true;
}

uint32 IFileManager::Copy(const TCHAR* Dest, const TCHAR* Src, bool Replace, bool EvenIfReadOnly, bool Attributes,
                          FCopyProgress* Progress)
{
  (void)Attributes;
  const std::string NativeSrc = PlatformFileSystem::ToNative(Src);
  const std::string NativeDest = PlatformFileSystem::ToNative(Dest);
  struct stat SrcInfo;
  if (!StatPath(NativeSrc, SrcInfo) || !S_ISREG(SrcInfo.st_mode))
  {
    return COPY_Fail;
  }
  // FileSize is negative for a missing file, so zero has to count as existing: an empty Dest is
  // protected too.
  if (!Replace && FileSize(Dest) >= 0)
  {
    return COPY_Fail;
  }
  if (BlockedByReadOnly(NativeDest, EvenIfReadOnly))
  {
    return COPY_Fail;
  }

  const int In = ::open(NativeSrc.c_str(), O_RDONLY | O_CLOEXEC);
  if (In < 0)
  {
    return COPY_Fail;
  }
  PlatformFileSystem::FAtomicFileWriter Writer;
  uint32 Result = Writer.Open(NativeDest, static_cast<int>(SrcInfo.st_mode & 07777)) ? COPY_OK : COPY_Fail;
  // An empty source would divide by zero, so its total is taken as 1. The minimum taken in the
  // loop keeps the fraction at 1 if the source grows while it is copied.
  const double Total = SrcInfo.st_size > 0 ? static_cast<double>(SrcInfo.st_size) : 1.0;
  int64 Done = 0;
  char Buffer[65536];
  while (Result == COPY_OK)
  {
    // Polled before each read, so a copy can be cancelled before any data moves. With full reads,
    // a 100000-byte file reports 0, about 0.655 and 1 here, then 1 once more after the commit.
    if (Progress && !Progress->Poll(static_cast<float>(std::min(1.0, static_cast<double>(Done) / Total))))
    {
      Result = COPY_Canceled;
      break;
    }
    const ssize_t Count = ::read(In, Buffer, sizeof(Buffer));
    if (Count == 0)
    {
      break;
    }
    if (Count < 0)
    {
      // An interrupted read is retried with Done unchanged; for any other error the loop condition
      // ends the copy.
      if (errno != EINTR)
      {
        Result = COPY_Fail;
      }
      continue;
    }
    if (!Writer.Write(Buffer, static_cast<SIZE_T>(Count)))
    {
      Result = COPY_Fail;
    }
    Done += Count;
  }
  ::close(In);
  if (Result == COPY_OK && !Writer.Commit())
  {
    Result = COPY_Fail;
  }
  if (Result == COPY_OK && Progress)
  {
    // Dest is already in place, so the answer to this last poll is ignored.
    Progress->Poll(1.0f);
  }
  return Result;
}

bool IFileManager::Move(const TCHAR* Dest, const TCHAR* Src, bool Replace, bool EvenIfReadOnly, bool Attributes)
{
  const std::string NativeSrc = PlatformFileSystem::ToNative(Src);
  const std::string NativeDest = PlatformFileSystem::ToNative(Dest);
  struct stat SrcInfo;
  if (::lstat(NativeSrc.c_str(), &SrcInfo) != 0)
  {
    return false;
  }
  struct stat DestInfo;
  const bool bDestExists = ::lstat(NativeDest.c_str(), &DestInfo) == 0;
  // Both rules must be checked before the rename, since rename itself replaces an existing file
  // without asking.
  if (bDestExists && (!Replace || BlockedByReadOnly(NativeDest, EvenIfReadOnly)))
  {
    return false;
  }
  // A folder is never replaced by a move.
  if (bDestExists && S_ISDIR(DestInfo.st_mode))
  {
    return false;
  }
  std::error_code Error;
  const fs::path Parent = fs::path(NativeDest).parent_path();
  if (!Parent.empty())
  {
    // An error here is not examined: if the parent is still missing, the rename below fails and is
    // logged.
    fs::create_directories(Parent, Error);
  }
  if (::rename(NativeSrc.c_str(), NativeDest.c_str()) == 0)
  {
    return true;
  }
  // EXDEV means that the two paths are on different file systems. Only regular files are then
  // copied; links, folders and other kinds fail.
  if (errno != EXDEV || !S_ISREG(SrcInfo.st_mode))
  {
    UE_LOG(LogFileManager, Warning, TEXT("Error moving '%s' to '%s': %s"), Src, Dest,
           UTF8_TO_TCHAR(PlatformFileSystem::LastErrorText().c_str()));
    return false;
  }
  // Replace and EvenIfReadOnly were settled above, so both are passed as true. Src is deleted only
  // after a complete copy, and even when it is read-only.
  return Copy(Dest, Src, true, true, Attributes) == COPY_OK && Delete(Src, true, true, false);
}

bool IFileManager::MakeDirectory(const TCHAR* Path, bool Tree)
{
  const std::string Native = PlatformFileSystem::ToNative(Path);
  if (Native.empty())
  {
    return false;
  }
  std::error_code Error;
  if (Tree)
  {
    fs::create_directories(Native, Error);
  }
  else
  {
    fs::create_directory(Native, Error);
  }
  // A folder that was already there gives true, while a file of that name gives false.
  return DirectoryExists(Path);
}

bool IFileManager::DeleteDirectory(const TCHAR* Path, bool RequireExists, bool Tree)
{
  const std::string Native = PlatformFileSystem::ToNative(Path);
  if (Native.empty() || !DirectoryExists(Path))
  {
    // A path that names a file is not a missing folder, so it fails even without RequireExists.
    return !RequireExists && !FPaths::FileExists(Path) && !Native.empty();
  }
  std::error_code Error;
  if (Tree)
  {
    fs::remove_all(Native, Error);
  }
  else
  {
    fs::remove(Native, Error);
  }
  return !DirectoryExists(Path);
}

bool IFileManager::DirectoryExists(const TCHAR* Path)
{
  return FPlatformFileManager::Get().GetPlatformFile().DirectoryExists(Path);
}

void IFileManager::FindFiles(TArray<FString>& Result, const TCHAR* Wildcard, bool Files, bool Directories)
{
  const FString Pattern(Wildcard);
  const FString Folder = FPaths::GetPath(Pattern);
  FString NamePattern = FPaths::GetCleanFilename(Pattern);
  if (NamePattern.Equals(TEXT("*.*")))
  {
    // Taken literally, "*.*" would skip names without a dot.
    NamePattern = TEXT("*");
  }
  const std::string NativeFolder = Folder.IsEmpty() ? std::string(".") : PlatformFileSystem::ToNative(Folder);
  const bool bRooted = Pattern.StartsWith(TEXT("/")) || Pattern.StartsWith(TEXT("\\"));
  const std::string ListedFolder = bRooted && Folder.IsEmpty() ? std::string("/") : NativeFolder;

  TArray<FString> Found;
  std::error_code Error;
  for (fs::directory_iterator It(ListedFolder, Error), End; !Error && It != End; It.increment(Error))
  {
    std::error_code TypeError;
    const bool bIsDirectory = It->is_directory(TypeError);
    if (bIsDirectory ? !Directories : !Files)
    {
      continue;
    }
    const FString Name(It->path().filename().string());
    if (MatchesWildcard(*Name, *NamePattern))
    {
      Found.Add(Name);
    }
  }
  // Sorting happens in a separate array so that entries the caller already had in Result keep
  // their places.
  std::sort(Found.GetData(), Found.GetData() + Found.Num(),
            [](const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) < 0; });
  for (const FString& Name : Found)
  {
    Result.Add(Name);
  }
}

void IFileManager::FindFiles(TArray<FString>& Result, const TCHAR* Directory, const TCHAR* FileExtension)
{
  FString Extension(FileExtension ? FileExtension : TEXT(""));
  if (!Extension.IsEmpty() && !Extension.StartsWith(TEXT(".")))
  {
    // Both "txt" and ".txt" lead to the pattern "*.txt"; a null or empty extension leaves "*".
    Extension = TEXT(".") + Extension;
  }
  const FString Wildcard = FPaths::Combine(FString(Directory), TEXT("*") + Extension);
  FindFiles(Result, *Wildcard, true, false);
}

FDateTime IFileManager::GetTimeStamp(const TCHAR* Filename)
{
  struct stat Info;
  if (!StatPath(PlatformFileSystem::ToNative(Filename), Info))
  {
    return FDateTime::MinValue();
  }
  const FDateTime Seconds = FDateTime::FromUnixTimestamp(Info.st_mtim.tv_sec);
  // A tick is 100 nanoseconds, so a remainder of 250000000 ns adds 2500000 ticks.
  return FDateTime(Seconds.GetTicks() + Info.st_mtim.tv_nsec / 100);
}

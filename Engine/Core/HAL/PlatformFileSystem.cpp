/*
 * Converts paths for the OS and replaces files as a whole. A writer goes through Open, then Write
 * calls, then Commit: Open resolves the target and creates a temporary file beside it, Write
 * appends to that, and Commit flushes it and renames it over the target. Fd and TempPath record
 * what is still to be cleaned up, which Discard does after a failure or when the writer is
 * destroyed.
 */
#include "HAL/PlatformFileSystem.h"

#include "Containers/String.h"
#include "Logging/LogMacros.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

DEFINE_LOG_CATEGORY_STATIC(LogFileSystem, Log, All);

namespace PlatformFileSystem
{
std::string ToNative(const TCHAR* Path)
{
  // A null path becomes an empty string. The bytewise replacement below cannot hit part of another
  // character, because multi-byte UTF-8 sequences use only bytes from 0x80 up.
  std::string Native = StringConv::Utf16ToUtf8(Path ? Path : u"", Path ? FCString::Strlen(Path) : 0);
  for (char& C : Native)
  {
    if (C == '\\')
    {
      C = '/';
    }
  }
  return Native;
}

std::string ToNative(const FString& Path)
{
  return ToNative(*Path);
}

std::string LastErrorText()
{
  return std::strerror(errno);
}

bool IsReadOnly(const std::string& NativePath)
{
  struct stat Info;
  // A missing file gives false. Mode 0444 lacks the owner's write bit and gives true; 0644 gives
  // false.
  return ::stat(NativePath.c_str(), &Info) == 0 && (Info.st_mode & S_IWUSR) == 0;
}

namespace
{
void LogFailure(const char* What, const std::string& Path, const std::string& Reason)
{
  UE_LOG(LogFileSystem, Warning, TEXT("%s '%s' failed: %s"), UTF8_TO_TCHAR(What), UTF8_TO_TCHAR(Path.c_str()),
         UTF8_TO_TCHAR(Reason.c_str()));
}

std::string UniqueTempPath(const std::filesystem::path& Target)
{
  static std::atomic<uint64> Counter{0};
  const uint64 Number = Counter.fetch_add(1, std::memory_order_relaxed);
  // For shots/a.png in process 42 the first name is shots/.a.png.tmp42-0. Staying in the target's
  // folder keeps the later rename within one file system.
  const std::string Name = "." + Target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                           std::to_string(Number);
  return (Target.parent_path() / Name).string();
}
}  // namespace

FAtomicFileWriter::~FAtomicFileWriter()
{
  Discard();
}

void FAtomicFileWriter::Discard()
{
  // Commit closes the descriptor before its failure paths come here, so a temporary file can
  // remain while Fd is already -1; hence two separate tests.
  if (Fd >= 0)
  {
    ::close(Fd);
    Fd = -1;
  }
  if (!TempPath.empty())
  {
    ::unlink(TempPath.c_str());
    TempPath.clear();
  }
}

bool FAtomicFileWriter::Open(const std::string& NativeTarget, int Mode)
{
  Discard();
  namespace fs = std::filesystem;
  std::error_code Error;
  fs::path TargetPath(NativeTarget);
  if (NativeTarget.empty() || !TargetPath.has_filename())
  {
    LogFailure("Writing", NativeTarget, "no file name");
    return false;
  }
  // A rename onto a link would replace the link itself, so everything below works on the path it
  // leads to.
  if (fs::is_symlink(fs::symlink_status(TargetPath, Error)))
  {
    const fs::path Resolved = fs::weakly_canonical(TargetPath, Error);
    if (Error)
    {
      LogFailure("Resolving", NativeTarget, Error.message());
      return false;
    }
    TargetPath = Resolved;
  }

  const fs::file_status Status = fs::status(TargetPath, Error);
  const bool bExists = fs::exists(Status);
  if (bExists && !fs::is_regular_file(Status))
  {
    LogFailure("Writing", TargetPath.string(), "the target exists and is not a regular file");
    return false;
  }

  const fs::path Parent = TargetPath.parent_path();
  if (!Parent.empty())
  {
    fs::create_directories(Parent, Error);
    if (Error)
    {
      LogFailure("Creating the folder of", TargetPath.string(), Error.message());
      return false;
    }
  }

  const std::string Temp = UniqueTempPath(TargetPath);
  // When an existing file's bits are to be kept, the temporary starts at 0600, closed to others
  // until fchmod copies them. A new file asks for 0666, which a umask of 022 turns into 0644.
  const int OpenMode = Mode >= 0 ? Mode : (bExists ? 0600 : 0666);
  Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, OpenMode);
  if (Fd < 0)
  {
    LogFailure("Creating", Temp, LastErrorText());
    return false;
  }
  TempPath = Temp;
  Target = TargetPath.string();

  if (Mode < 0 && bExists)
  {
    struct stat Info;
    if (::stat(Target.c_str(), &Info) == 0)
    {
      ::fchmod(Fd, Info.st_mode & 07777);
    }
  }
  return true;
}

bool FAtomicFileWriter::Write(const void* Data, SIZE_T Size)
{
  if (Fd < 0)
  {
    return false;
  }
  const char* Bytes = static_cast<const char*>(Data);
  while (Size > 0)
  {
    const ssize_t Written = ::write(Fd, Bytes, Size);
    if (Written < 0)
    {
      if (errno == EINTR)
      {
        continue;
      }
      LogFailure("Writing", Target, LastErrorText());
      Discard();
      return false;
    }
    Bytes += Written;
    Size -= static_cast<SIZE_T>(Written);
  }
  return true;
}

bool FAtomicFileWriter::Commit()
{
  if (Fd < 0)
  {
    return false;
  }
  bool bFlushed = ::fsync(Fd) == 0;
  // Taken before close, which may overwrite errno.
  std::string Reason = bFlushed ? std::string() : LastErrorText();
  if (::close(Fd) != 0 && bFlushed)
  {
    bFlushed = false;
    Reason = LastErrorText();
  }
  Fd = -1;
  if (!bFlushed)
  {
    LogFailure("Writing", Target, Reason);
    Discard();
    return false;
  }
  if (::rename(TempPath.c_str(), Target.c_str()) != 0)
  {
    LogFailure("Replacing", Target, LastErrorText());
    Discard();
    return false;
  }
  // The temporary name is gone after the rename; clearing it keeps Discard from unlinking that
  // path later.
  TempPath.clear();
  return true;
}
}  // namespace PlatformFileSystem

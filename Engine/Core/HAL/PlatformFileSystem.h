// The operating-system side of the file code (FPaths, FFileHelper, IFileManager, IPlatformFile):
// path conversion and the write-to-a-temporary-then-rename writer. Not for game code.
#pragma once

#include "HAL/Platform.h"

#include <string>

class FString;

namespace PlatformFileSystem
{
// The UTF-8 form the OS is given. Backslashes become '/', so that a path composed the Windows
// way ("D:\shots\a.png", "Content\\x") names the same place as its slash form.
std::string ToNative(const TCHAR* Path);
std::string ToNative(const FString& Path);

// Text of the last OS error (errno), for log lines.
std::string LastErrorText();

// True for an existing file whose owner may not write it: what "read-only" means here, so that
// the read-only flags of the file manager keep their sense even for a process run as root.
bool IsReadOnly(const std::string& NativePath);

// Writes a file so that the target is either left as it was or replaced whole: the bytes go to a
// fresh temporary file in the target's folder, which Commit flushes and renames over the target.
// A writer destroyed without a successful Commit removes its temporary file.
class FAtomicFileWriter
{
public:
  FAtomicFileWriter() = default;
  ~FAtomicFileWriter();
  FAtomicFileWriter(const FAtomicFileWriter&) = delete;
  FAtomicFileWriter& operator=(const FAtomicFileWriter&) = delete;

  // Creates the missing parent folders and the temporary file. Fails (with a log line) when the
  // target exists and is not a regular file: a folder or a device is never replaced. A symbolic
  // link is followed, so the link keeps pointing at the replaced file. Mode gives the permission
  // bits of the new file (the umask applies); a negative Mode keeps those of an existing target.
  bool Open(const std::string& NativeTarget, int Mode = -1);
  bool Write(const void* Data, SIZE_T Size);
  bool Commit();

private:
  void Discard();

  int Fd = -1;
  std::string Target;
  std::string TempPath;
};
}  // namespace PlatformFileSystem

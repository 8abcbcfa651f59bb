// System routines of the configuration library, on the standard library.
#include "mdk/SystemUtil.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace mdk
{
namespace fs = std::filesystem;

bool StatFile(const char* Path, FileStatus& Out)
{
  if (Path == nullptr)
  {
    return false;
  }
  std::error_code Error;
  const fs::file_status Status = fs::status(Path, Error);
  // A path that does not exist ends here too, so false does not tell a missing file from one that
  // cannot be examined.
  if (Error)
  {
    return false;
  }
  // Filled locally and copied to Out only at the end, so a failure at any step leaves the caller's
  // values untouched.
  FileStatus Result;
  Result.Type = Status.type();
  Result.Permissions = Status.permissions();
  // Only a regular file is asked for its size; a folder keeps Size 0 and can still succeed.
  if (Status.type() == fs::file_type::regular)
  {
    const std::uintmax_t Size = fs::file_size(Path, Error);
    // A size the 32-bit field cannot hold is an error, not a wrapped value.
    if (Error || Size > static_cast<std::uintmax_t>(std::numeric_limits<int32_t>::max()))
    {
      return false;
    }
    Result.Size = static_cast<int32_t>(Size);
  }
  const fs::file_time_type Modified = fs::last_write_time(Path, Error);
  if (Error)
  {
    return false;
  }
  // The file clock may count from a different epoch than the system clock, so the time is
  // converted before it is cut to whole seconds.
  Result.ModifiedTime = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::file_clock::to_sys(Modified).time_since_epoch())
                            .count();
  Out = Result;
  return true;
}

int64_t FileSizeOf(const char* Path)
{
  if (Path == nullptr)
  {
    return 0;
  }
  std::error_code Error;
  const std::uintmax_t Size = fs::file_size(Path, Error);
  // On error file_size returns the largest unsigned value, which would become -1 here. An empty
  // file and a failure both give 0.
  return Error ? 0 : static_cast<int64_t>(Size);
}

int64_t CurrentTime()
{
  return static_cast<int64_t>(std::time(nullptr));
}

std::tm LocalTimeOf(int64_t Time)
{
  const std::time_t Calendar = static_cast<std::time_t>(Time);
  const std::tm* Local = std::localtime(&Calendar);
  return Local != nullptr ? *Local : std::tm{};
}

int64_t TodayMidnight()
{
  const int64_t Now = CurrentTime();
  const std::tm Local = LocalTimeOf(Now);
  // At 14:30:05 local time this takes 52205 seconds off Now. Both operands must come from the same
  // reading of the clock.
  return Now - (Local.tm_hour * 3600 + Local.tm_min * 60 + Local.tm_sec);
}

int64_t LocalMillisecondsMinus8h()
{
  using namespace std::chrono;
  const system_clock::time_point Now = system_clock::now();
  // Only the part below one second is kept, since the broken-down time below has no finer field
  // than seconds.
  const int64_t Millis = duration_cast<milliseconds>(Now.time_since_epoch()).count() % 1000;
  const std::tm Local = LocalTimeOf(static_cast<int64_t>(system_clock::to_time_t(Now)));
  // The local date is placed on the UTC calendar without a zone conversion. Local 1970-01-02
  // 08:00:00.250 gives 86400000 + 28800000 + 250 - 28800000 = 86400250.
  const sys_days Day = year(Local.tm_year + 1900) / month(Local.tm_mon + 1) / day(Local.tm_mday);
  const int64_t DayMillis = duration_cast<milliseconds>(Day.time_since_epoch()).count();
  return DayMillis + (Local.tm_hour * 3600 + Local.tm_min * 60 + Local.tm_sec) * int64_t(1000) + Millis -
         28'800'000;
}

void SleepMs(uint32_t Milliseconds)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

std::thread::id CurrentThreadId()
{
  return std::this_thread::get_id();
}

int32_t CappedProcessorCount(int32_t Bound, int32_t Substitute)
{
  const int64_t Count = std::thread::hardware_concurrency();
  // With Bound 8 and Substitute 4, 16 processors give 4 and 8 give 8. The library reports 0 when
  // the count is unknown, and with a Bound of 0 or more that 0 is returned as it is.
  return Count > Bound ? Substitute : static_cast<int32_t>(Count);
}

bool ExecutableFolder(char* Buffer, std::size_t Size)
{
  std::error_code Error;
  const fs::path Executable = fs::read_symlink("/proc/self/exe", Error);
  if (Error || Buffer == nullptr)
  {
    return false;
  }
  std::string Folder = Executable.parent_path().string();
  // An executable directly in the root has the parent "/", which must not get a second slash.
  if (!Folder.ends_with('/'))
  {
    Folder.push_back('/');
  }
  // A folder that does not fit is reported, not cut short.
  if (Folder.size() + 1 > Size)
  {
    return false;
  }
  std::memcpy(Buffer, Folder.c_str(), Folder.size() + 1);
  return true;
}

bool ParseIPv4(const char* Text, uint16_t Port, IPv4Endpoint& Out)
{
  if (Text == nullptr)
  {
    return false;
  }
  // Four numbers, each kept to its low byte, printed again and compared with the input: only the
  // canonical form passes. Numbers too large for an int are refused rather than overflowing.
  const char* P = Text;
  const char* const End = Text + std::strlen(Text);
  uint32_t Address = 0;
  std::string Printed;
  for (int Part = 0; Part < 4; ++Part)
  {
    if (Part > 0)
    {
      if (P == End || *P != '.')
      {
        return false;
      }
      ++P;
    }
    int Number = 0;
    // A minus sign is accepted here: "-1" is masked to 255, and the comparison after the loop then
    // refuses it, as it does "256" (printed "0") and "01" (printed "1").
    const auto [Last, Error] = std::from_chars(P, End, Number);
    if (Error != std::errc())
    {
      return false;
    }
    P = Last;
    const uint32_t Byte = static_cast<uint32_t>(Number) & 0xFFu;
    Address |= Byte << (8 * Part);
    Printed += (Part > 0 ? "." : "") + std::to_string(Byte);
  }
  // This also catches text after the fourth number, which the loop does not look at.
  if (Printed != Text)
  {
    return false;
  }
  Out.Address = Address;
  Out.Port = Port;
  return true;
}

uint16_t FormatIPv4(const IPv4Endpoint& Endpoint, char* Buffer, std::size_t Size)
{
  if (Buffer != nullptr && Size > 0)
  {
    const uint32_t A = Endpoint.Address;
    // The longest text needs 16 bytes with its terminator; a smaller buffer gets a shortened,
    // still terminated one.
    std::snprintf(Buffer, Size, "%d.%d.%d.%d", int(A & 0xFF), int((A >> 8) & 0xFF), int((A >> 16) & 0xFF),
                  int((A >> 24) & 0xFF));
  }
  return Endpoint.Port;
}

uint32_t SwapBytes32(uint32_t Value)
{
  return ((Value & 0x000000FFu) << 24) | ((Value & 0x0000FF00u) << 8) | ((Value & 0x00FF0000u) >> 8) |
         ((Value & 0xFF000000u) >> 24);
}

void FatalStop(const char* Reason)
{
  std::fprintf(stderr, "mdk: %s\n", Reason != nullptr ? Reason : "fatal error");
  // _Exit runs no destructors and need not flush streams, so the message is pushed out first.
  std::fflush(stderr);
  // A fatal stop reports failure to the parent process; exiting with 0 would read as success.
  std::_Exit(EXIT_FAILURE);
}

} // namespace mdk

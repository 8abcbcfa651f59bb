// Small system routines of the configuration library: files, time, threads, IPv4 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <thread>

namespace mdk
{

struct FileStatus
{
  std::filesystem::file_type Type = std::filesystem::file_type::none;
  std::filesystem::perms Permissions = std::filesystem::perms::none;
  int32_t Size = 0;
  int64_t ModifiedTime = 0; // calendar seconds
};

// An IPv4 address (first byte of the text in the lowest byte) and a port.
struct IPv4Endpoint
{
  uint32_t Address = 0;
  uint16_t Port = 0;
};

// The file status of Path; false when it cannot be examined or its size does not fit 32 bits.
bool StatFile(const char* Path, FileStatus& Out);
// The file's size in bytes; 0 when it cannot be examined.
int64_t FileSizeOf(const char* Path);

int64_t CurrentTime();
// The broken-down local time; all fields zero when Time cannot be represented.
std::tm LocalTimeOf(int64_t Time);
// Now less the local time of day.
int64_t TodayMidnight();
// The local wall-clock time as milliseconds since 1970-01-01 taken as UTC, less eight hours.
int64_t LocalMillisecondsMinus8h();

void SleepMs(uint32_t Milliseconds);
std::thread::id CurrentThreadId();
// The processor count, or Substitute when the count exceeds Bound.
int32_t CappedProcessorCount(int32_t Bound, int32_t Substitute);
// Writes the running executable's folder, ending with '/', into Buffer; false when it cannot be
// found or does not fit in Size bytes with its terminator.
bool ExecutableFolder(char* Buffer, std::size_t Size);

// Accepts only the canonical dotted form (four numbers 0 to 255, no leading zeros, nothing
// else); on success fills Out with the address and Port.
bool ParseIPv4(const char* Text, uint16_t Port, IPv4Endpoint& Out);
// Writes the dotted form into Buffer (bounded by Size) and returns the port.
uint16_t FormatIPv4(const IPv4Endpoint& Endpoint, char* Buffer, std::size_t Size);

uint32_t SwapBytes32(uint32_t Value);

// Ends the process at once, without saving anything, after writing Reason to stderr.
[[noreturn]] void FatalStop(const char* Reason);

} // namespace mdk

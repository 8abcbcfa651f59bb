/*
 * Moves whole files through memory in binary mode, so line endings stay unchanged; a failed write
 * is not reported to the caller.
 */
#include "TestFiles.h"

#include <fstream>
#include <iterator>

std::string ReadBytes(const std::filesystem::path& Path)
{
  std::ifstream File(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& Path, const std::string& Bytes)
{
  std::filesystem::create_directories(Path.parent_path());
  std::ofstream(Path, std::ios::binary) << Bytes;
}

// The mdk configuration file: any bytes read as a file and saved give a file that reads back and
// saves to the same bytes.
#include "mdk/ConfigFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

const fs::path& Folder()
{
  static const fs::path Made = [] {
    std::string Pattern = (fs::temp_directory_path() / "fuzz-mdk-XXXXXX").string();
    return fs::path(mkdtemp(Pattern.data()) ? Pattern : "/tmp");
  }();
  return Made;
}

std::string ReadAll(const fs::path& Path)
{
  std::ifstream File(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

// Opens Path, saves it and closes it; returns what the file then holds.
std::string OpenAndSave(const fs::path& Path)
{
  {
    mdk::ConfigFile File(Path.c_str());
    if (!File.Save())
    {
      std::fprintf(stderr, "a file that opened could not be saved\n");
      std::abort();
    }
  }
  return ReadAll(Path);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const fs::path Path = Folder() / "fuzz.cfg";
  std::ofstream(Path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(Data),
                                                                 static_cast<std::streamsize>(Size));
  const std::string First = OpenAndSave(Path);
  const std::string Second = OpenAndSave(Path);
  if (First != Second)
  {
    // Written with their lengths, so a NUL in the files does not cut what is shown.
    std::fprintf(stderr, "a saved file saves to other bytes after reading it back:\n");
    std::fwrite(First.data(), 1, std::min<std::size_t>(First.size(), 300), stderr);
    std::fprintf(stderr, "\n---\n");
    std::fwrite(Second.data(), 1, std::min<std::size_t>(Second.size(), 300), stderr);
    std::fprintf(stderr, "\n");
    std::abort();
  }
  return 0;
}

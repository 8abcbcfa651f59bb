// Runs a fuzz target once over each file given, or over each file of each folder given: what a
// build without libFuzzer uses to keep the corpus and the reproducers as tests.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

int main(int Argc, char** Argv)
{
  namespace fs = std::filesystem;
  int Inputs = 0;
  for (int I = 1; I < Argc; ++I)
  {
    std::vector<fs::path> Files;
    if (fs::is_directory(Argv[I]))
    {
      for (const fs::directory_entry& Entry : fs::directory_iterator(Argv[I]))
      {
        Files.push_back(Entry.path());
      }
    }
    else
    {
      Files.push_back(Argv[I]);
    }
    for (const fs::path& File : Files)
    {
      std::ifstream Stream(File, std::ios::binary);
      const std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(Bytes.data(), Bytes.size());
      ++Inputs;
    }
  }
  std::printf("%d inputs ran\n", Inputs);
  return Inputs > 0 ? 0 : 1;
}

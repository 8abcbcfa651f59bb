// Test fixtures shared by the Core suites: a temporary folder with byte-level file access, and the
// log capture.
#pragma once

#include "CoreTestPrinters.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class FScopedTempDir
{
public:
  FScopedTempDir()
  {
    std::string Template = (std::filesystem::temp_directory_path() / "vr-core-XXXXXX").string();
    if (::mkdtemp(Template.data()) == nullptr)
    {
      ADD_FAILURE() << "mkdtemp failed";
    }
    Root = Template;
  }
  ~FScopedTempDir()
  {
    std::error_code Error;
    std::filesystem::remove_all(Root, Error);
  }

  // The native path of Relative inside the folder.
  std::string Native(const std::string& Relative = std::string()) const
  {
    return Relative.empty() ? Root.string() : (Root / Relative).string();
  }
  // The same as an engine path.
  FString Path(const std::string& Relative = std::string()) const { return FromUtf8(Native(Relative)); }

  void WriteBytes(const std::string& Relative, const std::string& Bytes) const
  {
    std::filesystem::create_directories(std::filesystem::path(Native(Relative)).parent_path());
    std::ofstream Out(Native(Relative), std::ios::binary);
    Out << Bytes;
  }
  std::string ReadBytes(const std::string& Relative) const
  {
    std::ifstream In(Native(Relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  // The names in the folder (or one of its subfolders), sorted.
  std::vector<std::string> List(const std::string& Relative = std::string()) const
  {
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Native(Relative)))
    {
      Names.push_back(Entry.path().filename().string());
    }
    std::sort(Names.begin(), Names.end());
    return Names;
  }

private:
  std::filesystem::path Root;
};

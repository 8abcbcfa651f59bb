// Helpers of the thread, process and pipe tests: a temporary folder, whole-file reads, and a wait
// for a condition that gives up after a long while instead of hanging the suite.
#pragma once

#include "Core.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

// A fresh folder whose name holds a blank and Chinese characters, removed with everything in it.
class FTempFolder
{
public:
  FTempFolder()
  {
    std::string Pattern = (std::filesystem::temp_directory_path() / "vr proc 测试 XXXXXX").string();
    if (mkdtemp(Pattern.data()) == nullptr)
    {
      ADD_FAILURE() << "mkdtemp failed";
    }
    Path = Pattern;
  }
  ~FTempFolder()
  {
    std::error_code Ignored;
    std::filesystem::remove_all(Path, Ignored);
  }
  std::string File(const std::string& Name) const { return Path + "/" + Name; }

  std::string Path;
};

inline std::string ReadWholeFile(const std::string& Path)
{
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Polls Condition every 5 ms; false when it has not held within about 20 s.
inline bool WaitUntil(const std::function<bool()>& Condition)
{
  for (int Round = 0; Round < 4000; ++Round)
  {
    if (Condition())
    {
      return true;
    }
    FPlatformProcess::Sleep(0.005f);
  }
  return Condition();
}

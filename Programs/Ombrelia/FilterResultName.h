// The name of the filter program's result file for a screenshot path: every ".png" (in any case)
// is removed from the file-name part and "_filter.PNG" is appended. The game announces the same
// name, so both sides include this header. Folder names are left as they are, so a folder such as
// "a.png.d" keeps its name and the result lands beside the screenshot. Paths are UTF-8; '/' and
// '\' both end a folder name.
#pragma once

#include <cctype>
#include <string>

namespace Ombrelia
{

inline std::string FilterResultName(const std::string& ScreenshotPath)
{
  const std::string::size_type LastSeparator = ScreenshotPath.find_last_of("/\\");
  const std::string::size_type NameStart = LastSeparator == std::string::npos ? 0 : LastSeparator + 1;
  std::string Result = ScreenshotPath.substr(0, NameStart);
  static constexpr char Extension[] = ".png";
  for (std::string::size_type Index = NameStart; Index < ScreenshotPath.size();)
  {
    bool bMatch = Index + 4 <= ScreenshotPath.size();
    for (int Offset = 0; bMatch && Offset < 4; ++Offset)
    {
      bMatch = std::tolower(static_cast<unsigned char>(ScreenshotPath[Index + Offset])) == Extension[Offset];
    }
    if (bMatch)
    {
      Index += 4;
    }
    else
    {
      Result += ScreenshotPath[Index++];
    }
  }
  return Result + "_filter.PNG";
}

} // namespace Ombrelia

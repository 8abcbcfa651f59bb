// Reading and writing of sectioned configuration files.
#include "mdk/ConfigFile.h"

#include "mdk/TextUtil.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace mdk
{
namespace
{
constexpr std::string_view Blanks = " \t";

// One line with its line end, of any length; false at the end of the file. A CR LF line end
// arrives as LF, as a text-mode read gives it, and so do further CRs just before it: the writer
// ends lines with LF alone, so a CR kept there would be taken into the line end on the next read
// and a comment line would change with every save.
bool ReadLine(std::FILE* Stream, std::string& Line)
{
  Line.clear();
  for (int C = std::getc(Stream); C != EOF; C = std::getc(Stream))
  {
    Line.push_back(static_cast<char>(C));
    if (C == '\n')
    {
      break;
    }
  }
  if (Line.ends_with('\n'))
  {
    const std::size_t Feed = Line.size() - 1;
    std::size_t First = Feed;
    while (First > 0 && Line[First - 1] == '\r')
    {
      --First;
    }
    Line.erase(First, Feed - First);
  }
  return !Line.empty();
}

bool IsCommentLine(std::string_view BlankFree)
{
  return BlankFree.starts_with('#') || BlankFree.starts_with("//") || BlankFree.starts_with("\\\\");
}
} // namespace

ConfigFile::ConfigFile(const char* InPath)
{
  // An unreadable file must not end the host program: the object stays unopened, so every
  // save reports false and the file is never overwritten.
  (void)Open(InPath);
}

ConfigFile::~ConfigFile()
{
  (void)Save();
  Close();
}

bool ConfigFile::Open(const char* InPath)
{
  // An empty path is refused like a null one: it would leave the object unopened yet report success.
  if (!Path.empty() || InPath == nullptr || *InPath == '\0')
  {
    return false;
  }
  Path = InPath;
  if (!Load())
  {
    Path.clear();
    return false;
  }
  return true;
}

bool ConfigFile::Load()
{
  Close();
  Stream = std::fopen(Path.c_str(), "r");
  if (Stream == nullptr)
  {
    // A file that does not exist yet reads as empty; Save creates it.
    std::error_code Error;
    return std::filesystem::status(Path, Error).type() == std::filesystem::file_type::not_found;
  }

  // Read into a copy, so a read error leaves the sections as they were.
  std::map<std::string, CFGSection> Read = Sections;
  std::string Pending;
  CFGSection Current(nullptr, static_cast<int32_t>(Read.size()));
  std::string Line;
  while (ReadLine(Stream, Line))
  {
    std::string Text = Line;
    EraseChars(Text, " \t\r\n");
    if (Text.empty())
    {
      continue;
    }
    if (IsCommentLine(Text))
    {
      Pending += Line;
      continue;
    }
    Text = Line;
    EraseChars(Text, "\r\n");
    if (Text.starts_with('[') && Text.ends_with(']'))
    {
      if (Text[1] == '/')
      {
        Read.try_emplace(Current.Name, Current);
      }
      else
      {
        Current.Name = Text.substr(1, Text.size() - 2);
        TrimLeft(Current.Name, Blanks);
        TrimRight(Current.Name, Blanks);
        Current.Index = static_cast<int32_t>(Read.size());
        Current.Items.clear();
        Current.Comment = std::move(Pending);
        Pending.clear();
      }
      continue;
    }
    const std::size_t Equals = Text.find('=');
    if (Equals == std::string::npos || Equals + 1 == Text.size())
    {
      continue;
    }
    std::string Key = Text.substr(0, Equals);
    TrimLeft(Key, Blanks);
    TrimRight(Key, Blanks);
    CFGItem Item;
    Item.Value = Text.substr(Equals + 1);
    TrimLeft(Item.Value, Blanks);
    TrimRight(Item.Value, Blanks);
    Item.bSet = true;
    Item.Comment = std::move(Pending);
    Pending.clear();
    Item.Index = static_cast<int32_t>(Current.Items.size());
    Current.Items.try_emplace(std::move(Key), std::move(Item));
  }
  // A read error (a folder in place of the file, a failing disk) counts as unreadable.
  const bool bOk = std::ferror(Stream) == 0;
  Close();
  if (bOk)
  {
    Sections = std::move(Read);
  }
  return bOk;
}

bool ConfigFile::Save()
{
  if (Path.empty())
  {
    return false;
  }
  Close();
  // Written beside the file and renamed over it, so a failed save leaves the old file whole.
  const std::string TempPath = Path + ".tmp";
  Stream = std::fopen(TempPath.c_str(), "w");
  if (Stream == nullptr)
  {
    return false;
  }

  std::vector<const CFGSection*> Ordered;
  Ordered.reserve(Sections.size());
  for (const auto& Entry : Sections)
  {
    Ordered.push_back(&Entry.second);
  }
  std::sort(Ordered.begin(), Ordered.end(),
            [](const CFGSection* A, const CFGSection* B) { return A->Index < B->Index; });
  bool bWritten = true;
  for (const CFGSection* Section : Ordered)
  {
    bWritten = bWritten && Section->WriteTo(Stream);
  }
  bWritten = bWritten && std::fflush(Stream) == 0 && std::ferror(Stream) == 0;
  bWritten = std::fclose(Stream) == 0 && bWritten;
  Stream = nullptr;
  // The replacement keeps the old file's permissions, as a rewrite in place would.
  std::error_code Error;
  const std::filesystem::file_status Old = std::filesystem::status(Path, Error);
  if (bWritten && std::filesystem::is_regular_file(Old))
  {
    std::filesystem::permissions(TempPath, Old.permissions(), Error);
  }
  if (!bWritten || std::rename(TempPath.c_str(), Path.c_str()) != 0)
  {
    std::remove(TempPath.c_str());
    return false;
  }
  return !HasRefusedNames();
}

CFGSection& ConfigFile::GetSection(const char* Name)
{
  if (Name == nullptr || *Name == '\0')
  {
    // A caller's empty name must not end the host program: it gets a scratch section that is
    // never written, and Save reports the refusal.
    bRefusedName = true;
    RefusedSection = CFGSection();
    return RefusedSection;
  }
  return Sections.try_emplace(Name, Name, static_cast<int32_t>(Sections.size())).first->second;
}

bool ConfigFile::HasRefusedNames() const
{
  return bRefusedName || RefusedSection.bRefusedKey ||
         std::any_of(Sections.begin(), Sections.end(),
                     [](const auto& Entry) { return Entry.second.bRefusedKey; });
}

bool ConfigFile::OpenFile(bool bForReading)
{
  Close();
  if (Path.empty())
  {
    return false;
  }
  Stream = std::fopen(Path.c_str(), bForReading ? "r" : "w");
  return Stream != nullptr;
}

void ConfigFile::Close()
{
  if (Stream != nullptr)
  {
    std::fclose(Stream);
    Stream = nullptr;
  }
}

} // namespace mdk

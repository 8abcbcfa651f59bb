/*
 * Keeps saved state both in memory and in a folder: two settings objects, two filing lists and the
 * uploaded files. Construction clears leftover temporaries, loads the JSON files and works out the
 * next upload number from the names on disk. Each change is written to disk first and copied to
 * memory only afterwards, so a failed write leaves both as they were. One mutex guards the
 * in-memory state and is held during writes; an upload has to be stored before it can be read back
 * through a filing.
 */
#include "DataStore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace
{
// The leading dot sets temporaries apart from uploads: IsPlainFileName refuses such names, so
// HasUpload never reports an unfinished file.
const char* const TempPrefix = ".tmp-";

bool IsSafeChar(unsigned char C)
{
  return std::isalnum(C) || C == '.' || C == '_' || C == '-';
}

bool IsPlainFileName(const std::string& Name)
{
  return !Name.empty() && Name.size() <= 128 && Name[0] != '.' &&
         std::all_of(Name.begin(), Name.end(), [](unsigned char C) { return IsSafeChar(C); });
}

// Writes Bytes to Path whole: a temporary file beside it, flushed to disk, then renamed over it.
void WriteWhole(const fs::path& Path, const std::string& Bytes)
{
  const fs::path Temp = Path.parent_path() / (TempPrefix + Path.filename().string());
  const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (Fd < 0)
  {
    throw std::runtime_error("cannot create " + Temp.string() + ": " + std::strerror(errno));
  }
  size_t Done = 0;
  bool bOk = true;
  // write may take fewer bytes than asked. If 4096 of 10000 are accepted, the next round starts at
  // offset 4096 with 5904 left. An interrupted call is simply repeated.
  while (bOk && Done < Bytes.size())
  {
    const ssize_t Written = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (Written < 0 && errno == EINTR)
    {
      continue;
    }
    bOk = Written > 0;
    Done += bOk ? static_cast<size_t>(Written) : 0;
  }
  // Saved now because the close below may overwrite errno.
  const int Error = bOk ? 0 : errno;
  // The flush must precede the rename; otherwise a crash could leave the final name pointing at
  // data that never reached the disk.
  bOk = bOk && ::fsync(Fd) == 0;
  // close stands on the left of && so that it runs even after a failure and the descriptor is not
  // leaked.
  bOk = (::close(Fd) == 0) && bOk;
  if (!bOk || std::rename(Temp.c_str(), Path.c_str()) != 0)
  {
    // The text is built before unlink, which may change errno.
    const std::string Reason = std::strerror(Error ? Error : errno);
    ::unlink(Temp.c_str());
    throw std::runtime_error("cannot write " + Path.string() + ": " + Reason);
  }
}

std::optional<json> ReadJson(const fs::path& Path, json::value_t Kind)
{
  std::ifstream File(Path, std::ios::binary);
  if (!File)
  {
    // A file that exists but cannot be opened is an error, not an absent one. Treated as absent,
    // it would start as empty state and the next save would replace it.
    if (fs::exists(Path))
    {
      throw std::runtime_error("cannot read " + Path.string());
    }
    return std::nullopt;
  }
  json Value = json::parse(File, nullptr, false);
  if (Value.is_discarded() || Value.type() != Kind)
  {
    throw std::runtime_error(Path.string() + " is damaged (not the JSON it should hold)");
  }
  return Value;
}

std::string Text(const json& Value)
{
  return Value.dump(1, '\t', false) + "\n";
}

// A filing list holds objects with the stored upload's "File" (and, for panoramas, its "Aid").
json CheckFilings(const fs::path& Path, json List, bool bWithAid)
{
  // Later code calls value() on these items, which throws for non-objects and wrong types;
  // checking here moves that failure to startup.
  for (const json& Item : List)
  {
    const bool bOk = Item.is_object() && Item.contains("File") && Item["File"].is_string() &&
                     (!bWithAid || (Item.contains("Aid") && Item["Aid"].is_number_integer()));
    if (!bOk)
    {
      throw std::runtime_error(Path.string() + " is damaged (an entry is not a filing)");
    }
  }
  return List;
}

void RemoveTemporaries(const fs::path& Dir)
{
  for (const fs::directory_entry& Item : fs::directory_iterator(Dir))
  {
    if (Item.path().filename().string().rfind(TempPrefix, 0) == 0)
    {
      fs::remove(Item.path());
    }
  }
}
}  // namespace

FDataStore::FDataStore(fs::path InFolder)
  : Folder(std::move(InFolder))
{
  // Creates the data folder too, as the parent of uploads. It has to come first, since iterating a
  // missing directory throws.
  fs::create_directories(UploadDir());
  RemoveTemporaries(Folder);
  RemoveTemporaries(UploadDir());
  Config = ReadJson(Folder / "config.json", json::value_t::object);
  SceneParams = ReadJson(Folder / "sceneparams.json", json::value_t::object);
  const fs::path ScreenshotsPath = Folder / "screenshots.json";
  const fs::path FullviewsPath = Folder / "fullviews.json";
  Screenshots = CheckFilings(ScreenshotsPath, ReadJson(ScreenshotsPath, json::value_t::array).value_or(json::array()), false);
  Fullviews = CheckFilings(FullviewsPath, ReadJson(FullviewsPath, json::value_t::array).value_or(json::array()), true);
  // The running number is stored nowhere but in the file names. With 000012-a.png as the highest,
  // Digits is 6 and NextUpload becomes 13; names without leading digits and a dash are ignored.
  for (const fs::directory_entry& Item : fs::directory_iterator(UploadDir()))
  {
    const std::string Name = Item.path().filename().string();
    const size_t Digits = Name.find_first_not_of("0123456789");
    if (Digits > 0 && Digits != std::string::npos && Name[Digits] == '-')
    {
      NextUpload = std::max<int64_t>(NextUpload, std::stoll(Name.substr(0, Digits)) + 1);
    }
  }
}

void FDataStore::SaveConfig(const json& NewConfig)
{
  // Held across the write as well, because two saves of one file would share the same temporary
  // name.
  std::lock_guard Guard(Lock);
  WriteWhole(Folder / "config.json", Text(NewConfig));
  Config = NewConfig;
}

std::optional<json> FDataStore::ReadConfig() const
{
  std::lock_guard Guard(Lock);
  return Config;
}

void FDataStore::SaveSceneParams(const json& Params)
{
  std::lock_guard Guard(Lock);
  WriteWhole(Folder / "sceneparams.json", Text(Params));
  SceneParams = Params;
}

std::optional<json> FDataStore::ReadSceneParams() const
{
  std::lock_guard Guard(Lock);
  return SceneParams;
}

std::string FDataStore::StoreUpload(const std::string& ClientFileName, const std::string& Bytes)
{
  // Drops any client path, with either slash: C:\pics\a b.png becomes a b.png, then a_b.png.
  // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
  std::string Safe = ClientFileName.substr(ClientFileName.find_last_of("/\\") + 1);
  std::replace_if(Safe.begin(), Safe.end(), [](unsigned char C) { return !IsSafeChar(C); }, '_');
  if (Safe.size() > 100)
  {
    Safe.erase(0, Safe.size() - 100);  // keep the end, where the extension is
  }
  if (Safe.empty())
  {
    Safe = "upload";
  }

  std::lock_guard Guard(Lock);
  char Number[32];
  // The digits in front make each name unique and keep it from starting with a dot. At most 20
  // characters precede the 100 kept above, within the 128 that IsPlainFileName allows.
  std::snprintf(Number, sizeof(Number), "%06lld-", static_cast<long long>(NextUpload));
  const std::string Name = Number + Safe;
  WriteWhole(UploadDir() / Name, Bytes);
  // Advanced only after the write succeeds, so a failed upload leaves its number for the next one.
  ++NextUpload;
  return Name;
}

bool FDataStore::HasUpload(const std::string& Name) const
{
  return IsPlainFileName(Name) && fs::is_regular_file(UploadDir() / Name);
}

void FDataStore::FileScreenshot(const std::string& UploadName)
{
  std::lock_guard Guard(Lock);
  for (const json& Item : Screenshots)
  {
    if (Item.value("File", "") == UploadName)
    {
      return;
    }
  }
  // Changes a copy, so an exception from the write leaves the list in memory matching the file.
  json Next = Screenshots;
  Next.push_back(json{{"File", UploadName}});
  WriteWhole(Folder / "screenshots.json", Text(Next));
  Screenshots = std::move(Next);
}

int64_t FDataStore::FileFullview(const std::string& UploadName)
{
  std::lock_guard Guard(Lock);
  // Finds the highest number while looking for the upload. Filings 1 and 4 give a new one 5, and
  // an empty list gives 1.
  int64_t LastAid = 0;
  for (const json& Item : Fullviews)
  {
    const int64_t Aid = Item.value("Aid", int64_t{0});
    if (Item.value("File", "") == UploadName)
    {
      return Aid;
    }
    LastAid = std::max(LastAid, Aid);
  }
  json Next = Fullviews;
  Next.push_back(json{{"Aid", LastAid + 1}, {"File", UploadName}});
  WriteWhole(Folder / "fullviews.json", Text(Next));
  Fullviews = std::move(Next);
  return LastAid + 1;
}

std::optional<std::string> FDataStore::ReadFullview(int64_t Aid) const
{
  std::string Name;
  {
    // The lock covers only the list lookup, so reading a large picture does not hold up other
    // calls.
    std::lock_guard Guard(Lock);
    for (const json& Item : Fullviews)
    {
      if (Item.value("Aid", int64_t{0}) == Aid)
      {
        Name = Item.value("File", "");
      }
    }
  }
  // A filed name is a plain stored upload's name; anything else never reaches the file system.
  if (Name.empty() || !HasUpload(Name))
  {
    return std::nullopt;
  }
  std::ifstream File(UploadDir() / Name, std::ios::binary);
  if (!File)
  {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

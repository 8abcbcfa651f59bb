// A sectioned key=value configuration file bound to one path. Everything is read when the file is
// opened, changes stay in memory, Save rewrites the whole file, and the destructor saves once more.
//
//   //comment lines
//   [Name]
//   <tab>key=value
//
//   [/Name]
//
#pragma once

#include "mdk/CFGSection.h"

#include <cstdio>
#include <map>
#include <string>

namespace mdk
{

class ConfigFile
{
public:
  ConfigFile() = default;
  // Opens Path; when that fails the object stays unopened and every Save returns false.
  explicit ConfigFile(const char* Path);
  virtual ~ConfigFile();

  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  // Binds the object to Path and reads the file, adding to the sections already present. A file
  // that does not exist reads as empty and is created by Save. False (and still unopened) when a
  // path is already bound, Path is null or empty, or the file exists but cannot be read.
  bool Open(const char* Path);

  // Replaces the file with the sections in their creation order, through a temporary file in the
  // same folder, so a failed save leaves the old file whole. False when the object is unopened,
  // when any write, the close or the rename fails, or when an empty section name or key was asked
  // for on this object (the file is still written, without what was given to that name).
  bool Save();

  // The section stored under Name, created empty (placed last) when there is none. An empty or
  // null name is refused: the result is a scratch section that is never written, and Save
  // reports the refusal.
  CFGSection& GetSection(const char* Name);

  // Direct access to the bound path's stream: OpenFile closes any open stream and opens the path
  // for reading ("r") or writing ("w"); Close closes it.
  bool OpenFile(bool bForReading);
  void Close();

private:
  bool Load();
  bool HasRefusedNames() const;

  std::string Path;
  std::FILE* Stream = nullptr;
  std::map<std::string, CFGSection> Sections;
  CFGSection RefusedSection;
  bool bRefusedName = false;
};

} // namespace mdk

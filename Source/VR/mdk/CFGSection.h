// One named block of a configuration file: "[Name]", its items, "[/Name]".
#pragma once

#include "mdk/CFGItem.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace mdk
{

class CFGSection
{
public:
  // A null name stays empty; a negative index is stored as -1.
  explicit CFGSection(const char* InName = nullptr, int32_t InIndex = -1);

  // The item stored under Key, created empty (unset, placed last) when there is none. An empty or
  // null key is refused: the result is a scratch item that is never written, and the owning
  // file's next Save reports the refusal.
  CFGItem& GetItem(const char* Key);

  // Replaces the comment with one "//" line per line of Text; null or empty clears it.
  void SetComment(const char* Text);

  // Writes the comment, the tags and the items in creation order; false when a write fails.
  bool WriteTo(std::FILE* Stream) const;

  std::string Name;
  std::map<std::string, CFGItem> Items;
  // Complete comment lines, line ends included, written verbatim before the opening tag.
  std::string Comment;
  // Place in the file's write order.
  int32_t Index = -1;

private:
  friend class ConfigFile;

  CFGItem RefusedItem;
  bool bRefusedKey = false;
};

} // namespace mdk

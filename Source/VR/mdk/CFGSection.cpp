// A section of a configuration file: item lookup, comment and writing.
#include "mdk/CFGSection.h"

#include "mdk/TextUtil.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace mdk
{
namespace
{
bool Put(std::FILE* Stream, std::string_view Text)
{
  return std::fwrite(Text.data(), 1, Text.size(), Stream) == Text.size();
}
} // namespace

CFGSection::CFGSection(const char* InName, int32_t InIndex)
    : Name(InName != nullptr ? InName : ""), Index(InIndex < 0 ? -1 : InIndex)
{
}

CFGItem& CFGSection::GetItem(const char* Key)
{
  if (Key == nullptr || *Key == '\0')
  {
    // A caller's empty key must not end the host program: it gets a scratch item that is never
    // written, and the file's next save reports the refusal.
    bRefusedKey = true;
    RefusedItem = CFGItem();
    return RefusedItem;
  }
  const auto [Found, bAdded] = Items.try_emplace(Key);
  if (bAdded)
  {
    Found->second.Index = static_cast<int32_t>(Items.size() - 1);
  }
  return Found->second;
}

void CFGSection::SetComment(const char* Text)
{
  Comment = MakeCommentLines(Text, "//");
}

bool CFGSection::WriteTo(std::FILE* Stream) const
{
  std::vector<const std::pair<const std::string, CFGItem>*> Ordered;
  Ordered.reserve(Items.size());
  for (const auto& Entry : Items)
  {
    Ordered.push_back(&Entry);
  }
  std::sort(Ordered.begin(), Ordered.end(),
            [](const auto* A, const auto* B) { return A->second.Index < B->second.Index; });

  // Every write is checked, so a full disk is reported rather than taken for success. A name that
  // begins with '/' gets a blank inside its opening bracket, which the reader drops from the name,
  // so the tag is not read back as a closing one.
  const std::string_view Open = Name.starts_with('/') ? "[ " : "[";
  bool bOk = Put(Stream, Comment) && Put(Stream, Open) && Put(Stream, Name) && Put(Stream, "]\n");
  for (const auto* Entry : Ordered)
  {
    // A value that was set but is empty is written as a blank after the '=', which reads back as
    // the same empty value; "key=" alone is what an item never given a value writes, and the
    // reader ignores that line.
    const CFGItem& Item = Entry->second;
    const std::string_view Value = Item.bSet && Item.Value.empty() ? std::string_view(" ") : Item.Value;
    bOk = bOk && Put(Stream, Item.Comment) && Put(Stream, "\t") && Put(Stream, Entry->first) &&
          Put(Stream, "=") && Put(Stream, Value) && Put(Stream, "\n\n");
  }
  return bOk && Put(Stream, "[/") && Put(Stream, Name) && Put(Stream, "]\n\n\n");
}

} // namespace mdk

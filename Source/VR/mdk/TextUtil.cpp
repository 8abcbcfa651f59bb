// Text routines used by the reader, the value setter and callers of the library.
#include "mdk/TextUtil.h"

#include <algorithm>
#include <cstring>

namespace mdk
{
namespace
{
bool IsBlank(char C)
{
  return C == ' ' || C == '\t';
}
} // namespace

void EraseChars(std::string& Text, std::string_view Set)
{
  std::erase_if(Text, [Set](char C) { return Set.find(C) != std::string_view::npos; });
}

void TrimLeft(std::string& Text, std::string_view Set)
{
  // When every character belongs to Set the search gives npos, and erasing that many characters
  // empties the text.
  Text.erase(0, Text.find_first_not_of(Set));
}

void TrimRight(std::string& Text, std::string_view Set)
{
  const std::size_t Last = Text.find_last_not_of(Set);
  // With Set "0", "0.500000" becomes "0.5"; a text made only of Set characters becomes empty.
  Text.erase(Last == std::string::npos ? 0 : Last + 1);
}

std::string MakeCommentLines(const char* Text, std::string_view Prefix)
{
  std::string Lines;
  if (Text == nullptr)
  {
    return Lines;
  }
  const std::string_view Rest(Text);
  std::size_t Start = 0;
  while (Start < Rest.size())
  {
    // A last line without a line end runs to the end of the text. "a\n\nb" with "//" gives "//a",
    // "//" and "//b", so an empty line in the middle is kept.
    const std::size_t End = std::min(Rest.find('\n', Start), Rest.size());
    Lines.append(Prefix).append(Rest.substr(Start, End - Start)).append("\n");
    Start = End + 1;
  }
  return Lines;
}

// The blank routines work in place, so texts of any length are safe.
void RemoveBlanks(char* Text)
{
  if (Text == nullptr)
  {
    return;
  }
  char* Out = Text;
  // Out never gets ahead of In, so no character is overwritten before it is read.
  for (const char* In = Text; *In != '\0'; ++In)
  {
    if (!IsBlank(*In))
    {
      *Out++ = *In;
    }
  }
  *Out = '\0';
}

void TrimBlanksLeft(char* Text)
{
  if (Text == nullptr)
  {
    return;
  }
  const char* First = Text;
  while (IsBlank(*First))
  {
    ++First;
  }
  if (First != Text)
  {
    // The two ranges overlap, which memmove allows; the extra byte carries the terminator along.
    std::memmove(Text, First, std::strlen(First) + 1);
  }
}

void TrimBlanksRight(char* Text)
{
  if (Text == nullptr)
  {
    return;
  }
  std::size_t Length = std::strlen(Text);
  // The length test comes first, so an empty or all-blank text never reads before its start.
  while (Length > 0 && IsBlank(Text[Length - 1]))
  {
    --Length;
  }
  Text[Length] = '\0';
}

} // namespace mdk

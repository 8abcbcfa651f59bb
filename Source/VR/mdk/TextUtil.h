// Small text routines of the configuration library.
#pragma once

#include <string>
#include <string_view>

namespace mdk
{

// Removes every occurrence of each character of Set.
void EraseChars(std::string& Text, std::string_view Set);
// Remove the leading or trailing run of characters that belong to Set.
void TrimLeft(std::string& Text, std::string_view Set);
void TrimRight(std::string& Text, std::string_view Set);

// Comment lines for a section ("//") or an item ("\t//"): Text is cut at every line end and each
// line becomes Prefix, the line and "\n"; the empty rest after a final line end makes no line.
std::string MakeCommentLines(const char* Text, std::string_view Prefix);

// In-place forms on C strings for spaces and tabs; a null Text is left alone.
void RemoveBlanks(char* Text);
void TrimBlanksLeft(char* Text);
void TrimBlanksRight(char* Text);

} // namespace mdk

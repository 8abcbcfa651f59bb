// The shared library exports exactly the names of its export table, and the Windows export file
// numbers the same names in the same order.
#include "ExportTsv.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>

namespace quillmark::test {
namespace {

// Being a set, it swallows repeated names; the table test compares its size with 33 to prove that
// there are none.
std::set<std::string> LinuxNames() {
  std::set<std::string> names;
  for (const ExportEntry& entry : ReadExportTsv()) names.insert(entry.LinuxName);
  return names;
}

TEST(Exports, TableNumbersThirtyThreeExportsInOrder) {
  const std::vector<ExportEntry> entries = ReadExportTsv();
  ASSERT_EQ(entries.size(), 33u);
  // Captures the bare name of a decorated one: _Crayon@28 gives Crayon. An undecorated Windows
  // name has to equal the Linux name as it stands.
  const std::regex decorated(R"(_([A-Za-z0-9]+)@[0-9]+)");
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].WindowsName);
    EXPECT_EQ(entries[i].Ordinal, int(i) + 1);
    std::smatch match;
    if (std::regex_match(entries[i].WindowsName, match, decorated))
      EXPECT_EQ(match[1].str(), entries[i].LinuxName);
    else
      EXPECT_EQ(entries[i].WindowsName, entries[i].LinuxName);
  }
  EXPECT_EQ(LinuxNames().size(), 33u);
}

TEST(Exports, WindowsExportFileMatchesTheTable) {
  std::ifstream file(QUILLMARK_DEF);
  ASSERT_TRUE(file) << QUILLMARK_DEF;
  // "    Name @7" or "    "_Name@28" = Name@28 @31"
  const std::regex line(R"re(^\s+"?([^"\s]+)"?(?:\s*=\s*\S+)?\s+@([0-9]+)\s*$)re");
  std::vector<std::pair<std::string, int>> def;
  std::string text;
  while (std::getline(file, text)) {
    std::smatch match;
    // Lines that don't end in an ordinal are skipped. For the second form above, the pair is
    // _Name@28 and 31.
    if (std::regex_match(text, match, line)) def.emplace_back(match[1], std::stoi(match[2]));
  }
  const std::vector<ExportEntry> entries = ReadExportTsv();
  // Stops here on a mismatch, since the loop indexes both lists with one counter.
  ASSERT_EQ(def.size(), entries.size());
  for (size_t i = 0; i < def.size(); ++i) {
    EXPECT_EQ(def[i].first, entries[i].WindowsName);
    EXPECT_EQ(def[i].second, entries[i].Ordinal);
  }
}

TEST(Exports, SharedLibraryDefinesExactlyTheTableNames) {
  const std::string command = std::string("nm -D --defined-only '") + QUILLMARK_LIBRARY + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> defined;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    // "<address> <type> <name>"
    std::string name(buffer);
    // Without a space, npos + 1 wraps to 0 and the whole line is kept.
    name = name.substr(name.find_last_of(' ') + 1);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    // Cuts a symbol version, so Name@@V1 becomes Name.
    defined.insert(name.substr(0, name.find('@')));
  }
  ASSERT_EQ(pclose(pipe), 0) << command;
  EXPECT_EQ(defined, LinuxNames());
}

TEST(Exports, EveryNameBindsByName) {
  // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails the load
  // here.
  void* library = dlopen(QUILLMARK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const std::string& name : LinuxNames())
    EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
  // The decorated form, 28 being seven arguments of 4 bytes, belongs to Windows and must not be
  // found.
  EXPECT_EQ(dlsym(library, "_Crayon@28"), nullptr);
  dlclose(library);
}

}  // namespace
}  // namespace quillmark::test

// The library's export table as its build declares it (quillmark/exports.tsv): ordinal, Windows
// name and Linux name of every export.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quillmark::test {

struct ExportEntry {
  int Ordinal = 0;
  std::string WindowsName;
  std::string LinuxName;
};

inline std::vector<ExportEntry> ReadExportTsv() {
  std::vector<ExportEntry> entries;
  std::ifstream file(QUILLMARK_EXPORTS_TSV);
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ExportEntry entry;
    fields >> entry.Ordinal >> entry.WindowsName >> entry.LinuxName;
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace quillmark::test

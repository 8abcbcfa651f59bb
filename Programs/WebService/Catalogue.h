// The web service's read-only catalogue: material categories and materials, their tile icons and
// their archives, loaded once from a catalogue folder (format: catalogue/README.md).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct FCatalogueCategory
{
  int64_t Id = 0;
  std::string ShowName;
  int64_t ParentId = 0;
};

struct FCatalogueMaterial
{
  int64_t Id = 0;
  std::string Name;
  std::string ShowName;
  int64_t CategoryId = 0;
};

class FCatalogue
{
public:
  // Loads and checks `Folder`/catalogue.json and that every material has its icon and archive.
  // Throws std::runtime_error naming the fault when anything is missing or malformed.
  static FCatalogue Load(const std::filesystem::path& Folder);

  // The entries of one list page, in the list reply's element form, and the page's category id.
  // A non-empty CategoryName selects by name (the all-materials name lists every material; an
  // unknown name gives no entries), else ParentId selects the children of that category.
  nlohmann::ordered_json ListEntries(int64_t ParentId, const std::string& CategoryName, int64_t& OutParentId) const;

  // The options of the client's category selector: the all-materials name, then the top-level
  // categories.
  nlohmann::ordered_json CategoryOptions() const;

  const FCatalogueMaterial* FindMaterial(int64_t Id) const;
  std::filesystem::path IconPath(const FCatalogueMaterial& Material) const;
  std::filesystem::path ArchivePath(const FCatalogueMaterial& Material) const;

private:
  nlohmann::ordered_json ChildEntries(int64_t ParentId) const;

  std::filesystem::path Folder;
  std::string AllMaterialsName;
  std::vector<FCatalogueCategory> Categories;
  std::vector<FCatalogueMaterial> Materials;
};

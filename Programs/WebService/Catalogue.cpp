/*
 * Reads catalogue.json once, stops at the first fault, and afterwards answers lookups from two
 * in-memory lists. The helpers at the top turn single JSON fields into checked values and report
 * faults through one throwing function, so loading either returns a complete catalogue or throws.
 * The lookups rely on what loading established: unique ids, unique category names and parents that
 * exist. They walk the lists in file order, so the order in catalogue.json is also the order
 * within the replies.
 */
#include "Catalogue.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace
{
// Being noreturn, it lets callers go on to use the iterator or value they have just tested without
// an else branch.
[[noreturn]] void Fault(const std::string& What)
{
  throw std::runtime_error("catalogue: " + What);
}

// Accepts 1 to 2147483647, or 0 as well when bAllowZero is set, because ParentId and CategoryId
// use 0 for the top level. A number written as 3.0 is refused, since the parser holds it as
// floating point.
int64_t ReadId(const json& Entry, const char* Key, bool bAllowZero)
{
  const auto It = Entry.find(Key);
  if (It == Entry.end() || !It->is_number_integer())
  {
    Fault(std::string("\"") + Key + "\" must be an integer in " + Entry.dump());
  }
  const int64_t Value = It->get<int64_t>();
  if (Value < (bAllowZero ? 0 : 1) || Value > INT32_MAX)
  {
    Fault(std::string("\"") + Key + "\" out of range in " + Entry.dump());
  }
  return Value;
}

std::string ReadText(const json& Entry, const char* Key)
{
  const auto It = Entry.find(Key);
  if (It == Entry.end() || !It->is_string() || It->get<std::string>().empty())
  {
    Fault(std::string("\"") + Key + "\" must be a non-empty string in " + Entry.dump());
  }
  return It->get<std::string>();
}

// Material names become file names and asset paths on both sides, so they are plain identifiers.
bool IsAssetName(const std::string& Name)
{
  // With no dot or slash allowed, a name cannot lead ArchivePath out of its folder. The unsigned
  // char parameter matters: isalnum is undefined for negative values, which plain char can give
  // for bytes above 127.
  return !Name.empty() && Name.size() <= 64 &&
         std::all_of(Name.begin(), Name.end(), [](unsigned char C) { return std::isalnum(C) || C == '_'; });
}

std::string Lower(std::string Text)
{
  std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char C) { return std::tolower(C); });
  return Text;
}

// Type is 0 for a category and 1 for a material; categories pass an empty name.
json Entry(const std::string& ShowName, int Type, int64_t Id, const std::string& Name)
{
  return json{{"MaterialShowName", ShowName}, {"Type", Type}, {"MaterialId", Id}, {"MaterialName", Name}};
}
}  // namespace

FCatalogue FCatalogue::Load(const fs::path& Folder)
{
  FCatalogue Catalogue;
  Catalogue.Folder = Folder;

  std::ifstream File(Folder / "catalogue.json", std::ios::binary);
  if (!File)
  {
    Fault("cannot read " + (Folder / "catalogue.json").string());
  }
  json Root;
  try
  {
    Root = json::parse(File);
  }
  catch (const json::exception& Error)
  {
    Fault(std::string("catalogue.json is not JSON: ") + Error.what());
  }
  // The contains tests must come before operator[], which on a non-const object would insert a
  // null under a missing key.
  if (!Root.is_object() || !Root.contains("Categories") || !Root["Categories"].is_array() ||
      !Root.contains("Materials") || !Root["Materials"].is_array())
  {
    Fault("catalogue.json must be an object with the arrays \"Categories\" and \"Materials\"");
  }
  Catalogue.AllMaterialsName = ReadText(Root, "AllMaterialsName");

  // One id space for categories and materials: a list entry's id names either.
  std::set<int64_t> Ids;
  std::set<std::string> Names;
  // Seeded with the all-materials name, so a category of the same name counts as a duplicate.
  // ListEntries compares with that name first and could never reach such a category.
  std::set<std::string> CategoryNames{Catalogue.AllMaterialsName};
  for (const json& Item : Root["Categories"])
  {
    if (!Item.is_object())
    {
      Fault("a category is not an object");
    }
    FCatalogueCategory Category{ReadId(Item, "Id", false), ReadText(Item, "ShowName"), ReadId(Item, "ParentId", true)};
    // A parent listed earlier keeps the category tree free of cycles.
    if (Category.ParentId != 0 && !Ids.count(Category.ParentId))
    {
      Fault("category " + std::to_string(Category.Id) + " names a parent not listed before it");
    }
    // Inserted only after the parent test, so a category cannot be its own parent: id 5 with
    // ParentId 5 fails above because 5 is not in the set yet.
    if (!Ids.insert(Category.Id).second)
    {
      Fault("id " + std::to_string(Category.Id) + " is used twice");
    }
    // The client also asks for a category by its shown name, so that name must be unambiguous.
    if (!CategoryNames.insert(Category.ShowName).second)
    {
      Fault("category name " + Category.ShowName + " is used twice");
    }
    Catalogue.Categories.push_back(Category);
  }
  // Copied before material ids join Ids. Testing against Ids itself would let a material name an
  // earlier material as its category.
  std::set<int64_t> CategoryIds = Ids;
  for (const json& Item : Root["Materials"])
  {
    if (!Item.is_object())
    {
      Fault("a material is not an object");
    }
    FCatalogueMaterial Material{ReadId(Item, "Id", false), ReadText(Item, "Name"), ReadText(Item, "ShowName"),
                                ReadId(Item, "CategoryId", true)};
    if (!IsAssetName(Material.Name))
    {
      Fault("material name \"" + Material.Name + "\" is not a plain identifier");
    }
    // Asset names compare without case on the client, so they must differ beyond case here.
    if (!Names.insert(Lower(Material.Name)).second)
    {
      Fault("material name " + Material.Name + " is used twice");
    }
    if (Material.CategoryId != 0 && !CategoryIds.count(Material.CategoryId))
    {
      Fault("material " + Material.Name + " names an unknown category");
    }
    if (!Ids.insert(Material.Id).second)
    {
      Fault("id " + std::to_string(Material.Id) + " is used twice");
    }
    Catalogue.Materials.push_back(Material);
    for (const fs::path& Needed : {Catalogue.IconPath(Material), Catalogue.ArchivePath(Material)})
    {
      if (!fs::is_regular_file(Needed))
      {
        Fault("missing " + Needed.string());
      }
    }
  }
  return Catalogue;
}

// Lists direct children only, categories before materials. ParentId 0 gives the top level, and an
// id without children gives an empty array rather than an error.
json FCatalogue::ChildEntries(int64_t ParentId) const
{
  json Entries = json::array();
  for (const FCatalogueCategory& Category : Categories)
  {
    if (Category.ParentId == ParentId)
    {
      Entries.push_back(Entry(Category.ShowName, 0, Category.Id, ""));
    }
  }
  for (const FCatalogueMaterial& Material : Materials)
  {
    if (Material.CategoryId == ParentId)
    {
      Entries.push_back(Entry(Material.ShowName, 1, Material.Id, Material.Name));
    }
  }
  return Entries;
}

// OutParentId is the given ParentId when no name is sent, even if no category has that id, and the
// matched category's id when a name is found. It stays 0 for the all-materials list and for an
// unknown name.
json FCatalogue::ListEntries(int64_t ParentId, const std::string& CategoryName, int64_t& OutParentId) const
{
  OutParentId = 0;
  if (CategoryName.empty())
  {
    OutParentId = ParentId;
    return ChildEntries(ParentId);
  }
  if (CategoryName == AllMaterialsName)
  {
    json Entries = json::array();
    for (const FCatalogueMaterial& Material : Materials)
    {
      Entries.push_back(Entry(Material.ShowName, 1, Material.Id, Material.Name));
    }
    return Entries;
  }
  for (const FCatalogueCategory& Category : Categories)
  {
    if (Category.ShowName == CategoryName)
    {
      OutParentId = Category.Id;
      return ChildEntries(Category.Id);
    }
  }
  return json::array();
}

json FCatalogue::CategoryOptions() const
{
  // The explicit array call keeps a lone name as a one-element list, so a catalogue without
  // categories still yields an array.
  json Options = json::array({AllMaterialsName});
  for (const FCatalogueCategory& Category : Categories)
  {
    if (Category.ParentId == 0)
    {
      Options.push_back(Category.ShowName);
    }
  }
  return Options;
}

// The pointer refers into Materials, so it is valid only while this catalogue lives and the vector
// is unchanged. Null means no material has the id, which includes ids that belong to categories.
const FCatalogueMaterial* FCatalogue::FindMaterial(int64_t Id) const
{
  for (const FCatalogueMaterial& Material : Materials)
  {
    if (Material.Id == Id)
    {
      return &Material;
    }
  }
  return nullptr;
}

fs::path FCatalogue::IconPath(const FCatalogueMaterial& Material) const
{
  return Folder / "icons" / (std::to_string(Material.Id) + ".jpg");
}

fs::path FCatalogue::ArchivePath(const FCatalogueMaterial& Material) const
{
  return Folder / "archives" / (Material.Name + ".7z");
}

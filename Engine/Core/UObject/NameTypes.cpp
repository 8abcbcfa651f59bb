/*
 * Turns name text into table indices and back. The text constructors go through FindOrAdd, which
 * returns the index of an equal name or appends a new entry; ToString reads the first spelling
 * back by index. One mutex guards both the list and the map, and entries are never removed, so an
 * index stays valid.
 */
#include "UObject/NameTypes.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace
{
// Must agree with FCaselessEqual: names that compare equal need equal hashes, or the map could
// store them twice.
struct FCaselessHash
{
  SIZE_T operator()(const FString& Name) const { return GetTypeHash(Name); }
};

struct FCaselessEqual
{
  bool operator()(const FString& A, const FString& B) const { return A == B; }
};

class FNameTable
{
public:
  // "None" takes index 0, so a name made from that text equals NAME_None.
  FNameTable() { Entries.emplace_back(u"None"); Indices.emplace(Entries.back(), 0); }

  int32 FindOrAdd(const FString& Name)
  {
    if (Name.IsEmpty())
    {
      return 0;
    }
    std::lock_guard<std::mutex> Lock(Mutex);
    const auto Found = Indices.find(Name);
    if (Found != Indices.end())
    {
      return Found->second;
    }
    // Taken before the push, so it is the position of the new entry.
    const int32 Index = static_cast<int32>(Entries.size());
    Entries.push_back(Name);
    Indices.emplace(Name, Index);
    return Index;
  }

  FString Get(int32 Index)
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    return Entries[static_cast<SIZE_T>(Index)];
  }

private:
  std::mutex Mutex;
  std::deque<FString> Entries;
  std::unordered_map<FString, int32, FCaselessHash, FCaselessEqual> Indices;
};

// Never destroyed: names held by static objects must stay readable while the process exits.
FNameTable& GetNameTable()
{
  static FNameTable* const Table = new FNameTable();
  return *Table;
}
}  // namespace

FName::FName(const TCHAR* Name)
  : Index(GetNameTable().FindOrAdd(FString(Name)))
{
}

FName::FName(const ANSICHAR* Name)
  : Index(GetNameTable().FindOrAdd(FString(Name)))
{
}

FName::FName(const FString& Name)
  : Index(GetNameTable().FindOrAdd(Name))
{
}

FString FName::ToString() const
{
  return GetNameTable().Get(Index);
}

bool FName::operator==(const TCHAR* Other) const
{
  return FCString::Stricmp(*ToString(), Other) == 0;
}

int32 FName::Compare(const FName& Other) const
{
  // Equal indices skip two locked lookups and their string copies.
  return Index == Other.Index ? 0 : FCString::Stricmp(*ToString(), *Other.ToString());
}

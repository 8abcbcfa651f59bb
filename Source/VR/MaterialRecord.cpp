// Lookups over the process-wide material records, material list and scene configuration.
#include "MaterialRecord.h"

#include "GameStatics.h"
#include "Misc/Char.h"

// Reads the process-wide arrays and the scene configuration by linear search or direct index,
// keeping no state of its own. Index getters leave range checks to the caller. Searches return the
// first match, so among duplicates the earliest entry wins, and a miss gives -1 or null.
FMaterialRecord GetMaterialRecord(int32 Index)
{
  return GMaterialRecords[Index];
}

TArray<FMaterialRecord>& GetMaterialRecords()
{
  return GMaterialRecords;
}

int32 FindMaterialRecord(FString Name, int32 MaterialSlot)
{
  for (int32 Index = 0; Index < GMaterialRecords.Num(); ++Index)
  {
    const FMaterialRecord& Record = GMaterialRecords[Index];
    if (Record.MaterialIndex == MaterialSlot && Record.ObjectName.Equals(Name, ESearchCase::IgnoreCase))
    {
      return Index;
    }
  }
  return -1;
}

bool IsSafeMaterialName(const FString& Name)
{
  if (Name.IsEmpty() || Name.Len() > MaxMaterialNameLength)
  {
    return false;
  }
  for (int32 Index = 0; Index < Name.Len(); ++Index)
  {
    const TCHAR Char = Name[Index];
    // Refusing the dot also rules out ".." and file extensions. A space (0x20) and characters
    // above 0x7F pass, so names in other scripts work.
    if (Char == TEXT('/') || Char == TEXT('\\') || Char == TEXT('.') || Char == TEXT(':') || Char < 0x20 || Char == 0x7F)
    {
      return false;
    }
  }
  return true;
}

FMaterialListEntry& GetMaterialListEntry(int32 Index)
{
  return GMaterialList[Index];
}

int32 GetMaxSnapshotId()
{
  if (GSnapshots.Num() == 0)
  {
    return 0;
  }
  // Starts from a real id, not 0, so ids of -5 and -2 give -2.
  int32 Max = GSnapshots[0].SnapshotId;
  for (const FSnapshotEntry& Entry : GSnapshots)
  {
    Max = FMath::Max(Max, Entry.SnapshotId);
  }
  return Max;
}

FSnapshotEntry* FindSnapshotById(int32 Id)
{
  for (FSnapshotEntry& Entry : GSnapshots)
  {
    if (Entry.SnapshotId == Id)
    {
      return &Entry;
    }
  }
  return nullptr;
}

namespace
{
int32 GetSceneNumber(const TCHAR* Key)
{
  // Stays 0 when the configuration or the key is absent; 2.9 is cut to 2.
  double Value = 0.0;
  if (GSceneConfig.IsValid())
  {
    GSceneConfig->TryGetNumberField(Key, Value);
  }
  return TruncateToInt32(Value);
}
}  // namespace

int32 GetSceneDayTime()
{
  return GetSceneNumber(TEXT("DayTime"));
}

int32 GetSceneWeather()
{
  return GetSceneNumber(TEXT("Weather"));
}

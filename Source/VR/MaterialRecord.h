// The scene material records (one editable material slot of the level each, built by the start-up
// scan), the entries of the server's material list, and the small lookups over the process-wide
// arrays that the picking, editor and scene code use.
#pragma once

#include "VR.h"

#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "Templates/SharedPointer.h"

class AStaticMeshActor;
class SImage;
class UMaterialInstanceDynamic;

/** One editable material slot of the level. A value type: the instance and actor pointers are
 *  shared, not owned (the world owns the actor, the material owns the instances). */
struct FMaterialRecord
{
  FString ObjectName;
  AStaticMeshActor* Actor = nullptr;
  int32 MaterialIndex = 0;
  FString MaterialName;
  FString MaterialShowName;
  int32 MaterialId = 0;
  UMaterialInstanceDynamic* MaterialInstance = nullptr;
  FString SavedMaterialName;
  FString SavedMaterialShowName;
  int32 SavedMaterialId = 0;
  UMaterialInstanceDynamic* BaseMaterialInstance = nullptr;
  bool bModified = false;
  FString LevelMaterialPath;
};

/** One tile of the material grid: a material (Type 1) or a category (Type 0). */
struct FMaterialListEntry
{
  int32 MaterialId = 0;
  int32 Type = 0;
  FString MaterialName;
  FString MaterialShowName;
};

/** One material icon waiting for the web service: the image to fill (kept alive while it waits)
 *  and the request number sent as "Rand". */
struct FIconRequest
{
  TSharedPtr<SImage> Image;
  int32 Rand = 0;
};

/** One snapshot of a viewpoint with its picture and parameter file. */
struct FSnapshotEntry
{
  int32 SnapshotId = 0;
  FString SceneNumber;
  FString SceneImage;
  FString SceneOfCfg;
  FVector DefaultLocation = FVector::ZeroVector;
  FRotator DefaultRotation = FRotator::ZeroRotator;
  FRotator DefaultControlRotation = FRotator::ZeroRotator;
  /** The list file gave the location and both rotations whole; without them the view is not
   *  applied. */
  bool bHasViewTransform = false;
};

/** A copy of the record at Index of GMaterialRecords; the index must be inside the array. */
FMaterialRecord GetMaterialRecord(int32 Index);

/** GMaterialRecords itself. */
TArray<FMaterialRecord>& GetMaterialRecords();

/** The first record whose object name equals Name ignoring case and whose slot is MaterialSlot;
 *  -1 when none does. */
int32 FindMaterialRecord(FString Name, int32 MaterialSlot);

/** The entry at Index of GMaterialList; the index must be inside the array. */
FMaterialListEntry& GetMaterialListEntry(int32 Index);

/** Whether Name (a material's asset name from the service or a saved configuration) can go into
 *  a content path: not empty, at most MaxMaterialNameLength characters, and none of '/', '\\',
 *  '.', ':' or a control character, so that no name reaches outside the material folder. */
bool IsSafeMaterialName(const FString& Name);
constexpr int32 MaxMaterialNameLength = 128;

/** "DayTime" and "Weather" of the last applied scene configuration, truncated; 0 without one. */
int32 GetSceneDayTime();
int32 GetSceneWeather();

/** The largest SnapshotId of GSnapshots; 0 when there is none. */
int32 GetMaxSnapshotId();
/** The first snapshot with that id, or null; valid until GSnapshots changes. */
FSnapshotEntry* FindSnapshotById(int32 Id);

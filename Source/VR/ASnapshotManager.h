// UASnapshotManager: the snapshots of the level's viewpoints. A reflected class that is never
// instantiated; its operations are static and work on GSnapshots and the level's list file
// "<level folder>/SnapshotImg/SnapshotConfg.json" under the content folder, with one picture and
// one parameter file per snapshot beside it.
#pragma once

#include "VR.h"

class AVRPlayerController;

UCLASS()
class UASnapshotManager : public UObject
{
  GENERATED_BODY(UASnapshotManager, UObject)

public:
  UASnapshotManager() = default;

  /** Replaces GSnapshots by the entries of the level's list file; a missing list, or one that
   *  cannot be read or parsed (logged), gives no snapshots. */
  static void LoadSnapshots();
  /** Appends a snapshot of the player's view and the scene parameter panel's values, with the
   *  picture PicturePath, to the list file; GSnapshots follows at the next load. False when no
   *  entry was added (logged). */
  static bool SaveSnapshot(const FString& PicturePath);
  /** Removes every entry whose id is listed from the list file, with its picture and parameter
   *  files; GSnapshots follows at the next load. */
  static void DeleteSnapshots(TArray<int32> SnapshotIds);
  /** Stores the controller in GVRPlayerController, then loads the snapshots. */
  static void Initialize(AVRPlayerController* Controller);

  /** False when the level's list file exists but cannot be read or parsed: a snapshot added now
   *  would replace every entry it holds. Logged with the path. */
  static bool CanAddSnapshot();

  /** The level's snapshot folder and list file. */
  static FString GetSnapshotFolder();
  static FString GetSnapshotListPath();
  /** Whether Path names a snapshot picture or parameter file directly in the level's snapshot
   *  folder: "HighresScreenshot", five digits and ".png" or ".ini". */
  static bool IsSnapshotFile(const FString& Path);
};

/** Loads snapshot Id's parameter file into the scene parameter panel and moves the player to its
 *  view; false, with nothing done, when GSnapshots has no such snapshot. */
bool ApplySnapshot(int32 Id);

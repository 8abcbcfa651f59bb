// UASnapshotManager: the snapshot manager of the level. A reflected class that is never
// instantiated; its operations are static.
#pragma once

#include "VR.h"

UCLASS()
class UASnapshotManager : public UObject
{
  GENERATED_BODY(UASnapshotManager, UObject)

public:
  UASnapshotManager() = default;
};

// UASnapshotManager: the reflected class of the snapshot operations.
#include "ASnapshotManager.h"

#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UASnapshotManager, "/Script/VR", CLASS_RequiredAPI) {}

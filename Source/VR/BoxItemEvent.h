// The tile event of the game's grids: the tile's index (material tiles) or snapshot id (snapshot
// tiles).
#pragma once

#include "VR.h"

#include "Delegates/Delegate.h"

DECLARE_DELEGATE_OneParam(FOnBoxItemEvent, int32);

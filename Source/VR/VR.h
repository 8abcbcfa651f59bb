// The game module "VR": the one header every game source includes first.
#pragma once

#include "CoreUObject.h"

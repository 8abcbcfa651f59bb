// The world's environment is engine state: Engine/WorldEnvironment.h. This path stays for code that
// includes it from here.
#pragma once

#include "Engine/WorldEnvironment.h"

// The suite's start: the content folder of the suite, then the object system.
#pragma once

#include "CoreUObject.h"
#include "LogCapture.h"

#include <mutex>
#include <string>
#include <vector>

/** UTestCountedObject constructions counted just before the object system started. */
extern int32 GCountedConstructionsBeforeStart;


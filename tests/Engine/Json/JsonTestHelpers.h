// What the Json suites share: readable FString values and the log capture.
#pragma once

#include "../Core/CoreTestPrinters.h"
#include "Json.h"
#include "LogCapture.h"

// The Http module's log category. Messages name a request by its verb and its address reduced to
// scheme, host and path: no body, key or query string is ever logged.
#pragma once

#include "Logging/LogMacros.h"

DECLARE_LOG_CATEGORY_EXTERN(LogHttp, Log, All);
